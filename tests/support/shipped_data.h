// Access to the committed data set for the tests.
#pragma once

#include <string>

#include "support/object_file_reader.h"

// The path of a file of the committed data set (data/NAME).
std::string shippedDataPath(const std::string& name);

// The whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

// A committed object file read by the loader's rules; records a test failure
// (and returns what was read) when it does not read.
ObjectFileContents readShippedObject(const std::string& name);
