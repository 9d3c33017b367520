// Stable radix sort of face indices by depth key, farthest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "state/mesh.h"

// Working storage of the sort; it grows to the largest face count seen and is
// then reused, so sorting allocates nothing once warmed up.
struct FaceSortScratch {
  std::vector<std::uint32_t> keys;                   // each face's key, less the smallest
  std::vector<std::uint16_t> lowDigits;              // first digit of two
  std::vector<std::uint32_t> narrowRecords;          // second digit and index between two passes
  std::vector<std::uint32_t> sortedRecords;          // the same, in first-digit order
  std::vector<std::uint64_t> records, spareRecords;  // key and index between passes
  std::vector<std::uint32_t> histograms;
};

// An unsigned key whose ascending order is the descending order of depth:
// -0 and +0 share a key, and every NaN takes the largest key (drawn last).
inline std::uint32_t descendingDepthKey(float depth) {
  std::uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  if ((bits & 0x7FFFFFFFu) > 0x7F800000u) return 0xFFFFFFFFu;
  // Non-negative floats order like their bits: flipping the low 31 bits turns
  // them round, +0 ending on 0x7FFFFFFF. Negative floats' bits already grow as
  // the value falls; one less puts -0 on 0x7FFFFFFF beside +0.
  return (bits & 0x80000000u) ? bits - 1u : bits ^ 0x7FFFFFFFu;
}

// Writes 0..count-1 into order, sorted by decreasing depth of faces[i]; faces
// with equal depth stay in increasing index order. NaN depths come last.
void sortFacesByDepth(const MeshFace* faces, std::int32_t count, std::int32_t* order,
                      FaceSortScratch& scratch);
