// Standard input, output and error made to exist before the program opens any file, and
// whether output and error reach the same place.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later takes the place of a standard stream (the picture written into a
// data file, keys read from one). False when /dev/null cannot be opened for one of them;
// the descriptor is then still closed.
bool openClosedStandardDescriptors();

// Whether standard output and standard error are the same file, terminal or pipe (as on a
// console, or with 2>&1), so that a line on one continues what the other left unended.
bool outputAndErrorShareAPlace();
