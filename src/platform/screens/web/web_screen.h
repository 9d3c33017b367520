// The page's screen: the picture in a canvas, retraces paced by the browser's animation frames.
#pragma once

#include <chrono>

// Gives control back to the browser until the first animation frame at or after due,
// so the program's blocking loop lets the page draw and take keys meanwhile; or, while
// the page paces the pictures itself, until the page lets the program go on.
void waitForAnimationFrame(std::chrono::steady_clock::time_point due);
