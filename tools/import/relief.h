// The height maps an imported model is lit through: its relief.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "object_file/object_file.h"

// plain: flat maps, so the three lights fall on the model's own shape alone; shape: one base
// map made from the model's height above its plane, flat animation frames; face: the shipped
// face's maps, carved for the face's mesh.
enum class Relief { plain, shape, face };

bool parseRelief(std::string_view text, Relief& relief);

struct HeightMapFile {
  const char* name;   // beside the object file: bumpmap.raw, bump1.raw, bump2.raw, bump3.raw
  std::string bytes;  // 256x256 bytes, row by row
};

// The four maps of the relief for a placed mesh (as the importer writes it).
std::vector<HeightMapFile> reliefMaps(Relief relief, const ObjectMesh& placed);
