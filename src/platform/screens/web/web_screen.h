// The page's screen: the picture in a canvas, retraces paced by the page's content clock.
#pragma once

#include <cstdint>

// Waits for retrace k since the mode was set: gives control back to the browser, one
// animation frame at a time, until the page's pacing (web/pacing.js) says the retrace
// has begun by the current animation frame; at once when it has. The program's blocking
// loop so lets the page draw and take keys, and draws every frame the content clock
// counts, showing the newest at each animation frame.
void waitForRetraceOnPage(std::uint64_t k);
