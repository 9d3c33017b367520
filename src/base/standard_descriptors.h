// Standard input, output and error made to exist before the program opens any file.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of a standard stream (the picture written into a
// data file, keys read from one). False when /dev/null cannot be opened for one of them;
// the descriptor is then still closed.
bool openClosedStandardDescriptors();
