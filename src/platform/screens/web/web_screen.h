// The page's screen: the picture in a canvas, retraces paced by the browser's animation frames.
#pragma once

#include <chrono>
#include <memory>

#include "platform/screens/video_screen.h"

// The canvas of the page the program runs in (built into the page only).
std::unique_ptr<VideoScreen> makeWebScreen();

// Gives control back to the browser until the first animation frame at or after due,
// so the program's blocking loop lets the page draw and take keys meanwhile.
void waitForAnimationFrame(std::chrono::steady_clock::time_point due);
