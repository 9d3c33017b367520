// Writing the files of a data set together: all of them or none.
#pragma once

#include <string>
#include <vector>

// One file of the data set: its path and its whole content.
struct DataSetFile {
  std::string path;
  std::string bytes;
};

// Why writing a data set failed: the file it failed on, what it was doing, and errno's text.
struct DataSetFailure {
  std::string path;
  std::string reason;
};

// Replaces every file with its content so that the data set is never left half written: each
// is first written in full beside its place (".NAME.tmp-XXXXXX"), flushed to disk, and only
// when every one is written are they renamed into place. A file already there passes its
// permission bits on. A path that holds something other than a regular file is refused before
// anything is written. On failure no temporary file is left behind and, unless a rename itself
// failed, no file was touched. Returns true when every file is in place.
bool writeDataSet(const std::vector<DataSetFile>& files, DataSetFailure& failure);
