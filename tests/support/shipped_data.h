// Access to the committed data set for the tests.
#pragma once

#include <filesystem>
#include <string>

#include "support/object_file_reader.h"

// The path of a file of the committed data set (data/NAME).
std::string shippedDataPath(const std::string& name);

// Copies every committed data file but the spline file into folder/data, which
// is made when missing; false when the data set is not there.
bool copyShippedDataSet(const std::filesystem::path& folder);

// A committed object file read by the loader's rules; records a test failure
// (and returns what was read) when it does not read.
ObjectFileContents readShippedObject(const std::string& name);
