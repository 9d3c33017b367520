// Small model files that the model library, unguarded, would crash on or read without end: each
// with the reason the importer gives when it refuses it, or the triangles it imports when it
// passes over what the library would be lost in. The tests and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

struct HostileModel {
  std::string name;       // what it is, as a test's trace and a seed's file name
  std::string extension;  // its format, as a file name's extension
  std::string bytes;
  std::string reason;  // the importer's refusal, or its start where it goes on to give sizes
  int triangles = 0;   // of a model imported, the rest passed over
};

// Models refused before the library reads them.
std::vector<HostileModel> hostileModels();
// Models whose nodes' and scenes' extras and extensions are passed to the library blank.
std::vector<HostileModel> heavyMetadataModels();
