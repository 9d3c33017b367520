// Model files of every format the importer reads, written from a small mesh: the seeds of its
// fuzz targets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SeedMesh {
  std::vector<std::array<float, 3>> positions, normals;  // one normal per position
  std::vector<std::array<std::int32_t, 3>> triangles;
};

std::string objText(const SeedMesh& mesh);
std::string stlText(const SeedMesh& mesh);
std::string stlBinary(const SeedMesh& mesh);
std::string plyText(const SeedMesh& mesh);
std::string plyBinary(const SeedMesh& mesh);
// glTF with its buffer inside (a data URI), the mesh under a node turned and mirrored.
std::string gltfText(const SeedMesh& mesh);
std::string glbBinary(const SeedMesh& mesh);
std::string colladaText(const SeedMesh& mesh);
std::string fbxText(const SeedMesh& mesh);
std::string fbxBinary(const SeedMesh& mesh);
