// A model dropped on the window: imported beside the run into a data set of its own, then
// flown around.
#pragma once

#include <string>

// The orbit a dropped model is given, in seconds.
inline constexpr const char* droppedOrbitSeconds = "20";

// Imports each model dropped on the window (the last one while several come) with the
// importer beside the executable into a private data folder, with an orbit, and plays that
// orbit over and over until a key is pressed or another model is dropped. Returns false
// (after a "quorvane: " line on standard error) when an import fails. Does nothing when no
// model was dropped.
bool playDroppedModels();

// Removes the private data folder, when one was made.
void removeDroppedModelFolder();
