// How a paced retrace waits for its time: in the native program a sleep, in the page the
// browser's animation frames under the page's own content clock.
#pragma once

#include <chrono>
#include <cstdint>

// Whether the screen keeps the count of retraces itself (the page, whose program must give
// the browser its turn between frames): a program late for a retrace then still gets it,
// rather than missing it as it would natively, and the screen's clock keeps time.
bool screenCountsRetraces();

// Waits for retrace k, due at due. Natively the thread sleeps until due. The page gives
// control back to the browser, one animation frame at a time, until its content clock
// (web/pacing.js) says retrace k has begun by the current animation frame, and goes on at
// once when it has; so the program's blocking loop lets the page draw and take keys, draws
// every frame the clock counts, and the newest is shown at each animation frame.
void waitForScreenTime(std::uint64_t k, std::chrono::steady_clock::time_point due);
