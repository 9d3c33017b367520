// Small model files that the model library, unguarded, would crash on or read without end:
// each with the reason the importer gives when it refuses it. The tests and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

struct HostileModel {
  std::string name;       // what it is, as a test's trace and a seed's file name
  std::string extension;  // its format, as a file name's extension
  std::string bytes;
  std::string reason;  // the importer's refusal, or its start where it goes on to give sizes
};

std::vector<HostileModel> hostileModels();
