// splitRowsByWeight: the cut before each row where the running weight reaches its share.
#include "base/weighted_bands.h"

void splitRowsByWeight(const std::uint32_t* rowWeight, int rows, int parts, int* tops) {
  std::uint64_t total = 0;
  for (int r = 0; r < rows; ++r) total += rowWeight[r];
  tops[0] = 0;
  tops[parts] = rows;
  if (total == 0) {
    for (int k = 1; k < parts; ++k) tops[k] = rows * k / parts;
    return;
  }
  // Band k starts at the first row before which the weight is at least k parts of it.
  const auto share = static_cast<std::uint64_t>(parts);
  std::uint64_t before = 0;
  int k = 1;
  for (int r = 0; r < rows && k < parts; ++r) {
    while (k < parts && before * share >= total * static_cast<std::uint64_t>(k)) tops[k++] = r;
    before += rowWeight[r];
  }
  while (k < parts) tops[k++] = rows;
}
