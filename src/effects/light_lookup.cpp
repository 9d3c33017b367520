// The light-map reads of a row of texels, between the vector passes of the composers.
#include "effects/compose_lights.h"

#include <cstring>

namespace compose {

void lookUpIntensities(RowSamples& row, int lightCount) {
  for (int l = 0; l < lightCount; ++l) {
    const std::uint16_t* entries = row.entries[l];
    const std::uint16_t* sampled = row.sampled[l];
    std::uint8_t* intensities = row.intensities[l];
    for (int p = 0; p < mapSize; p += 8) {
      // Eight reads gathered in one word and stored at once: a store per read
      // would march in step with the reads and stall them on address aliasing.
      std::uint64_t masks[2];
      std::memcpy(masks, sampled + p, sizeof masks);
      std::uint64_t eight = 0;
      if ((masks[0] | masks[1]) != 0) {  // a group wholly off the light keeps 0
        for (int k = 0; k < 8; ++k) eight |= std::uint64_t{lightMap[entries[p + k]]} << (8 * k);
      }
      std::memcpy(intensities + p, &eight, sizeof eight);
    }
  }
}

}  // namespace compose
