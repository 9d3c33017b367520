// How a paced retrace waits for its time: in the native program a sleep, in the page the
// browser's animation frames.
#pragma once

#include <chrono>

// Waits until due. Natively the thread sleeps; the page gives control back to the browser
// until the first animation frame at or after due, so the program's blocking loop lets
// the page draw and take keys meanwhile (its one thread must not sleep); while the page
// paces the pictures itself (its player paused, stepping, slower or faster), until the
// page lets the program go on.
void waitForScreenTime(std::chrono::steady_clock::time_point due);
