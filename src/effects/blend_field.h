// The fields of an RGB565 pixel that the BlendTables brighten, and their entries by definition.
#pragma once

#include "state/back_buffer.h"

constexpr int blendIntensities = 32;

// One channel's field of an RGB565 pixel: where it sits, how far it reaches, and
// how much one step of intensity adds to it (green takes twice the intensity).
struct BlendField {
  int shift;
  int maximum;
  int step;
  constexpr unsigned mask() const { return static_cast<unsigned>(maximum) << shift; }
};
constexpr BlendField redBlendField{11, 31, 1};
constexpr BlendField greenBlendField{5, 63, 2};
constexpr BlendField blueBlendField{0, 31, 1};

// One entry as defined: the field becomes min(field + step * k, maximum), the
// other fields stay as in p.
constexpr RGB565 blendEntry(BlendField field, unsigned p, unsigned k) {
  const unsigned value =
      ((p & field.mask()) >> field.shift) + static_cast<unsigned>(field.step) * k;
  const unsigned maximum = static_cast<unsigned>(field.maximum);
  const unsigned saturated = value < maximum ? value : maximum;
  return static_cast<RGB565>((p & ~field.mask()) | (saturated << field.shift));
}
static_assert(blendEntry(redBlendField, 0x0000, 31) == 0xF800);
static_assert(blendEntry(greenBlendField, 0x0000, 31) == 0x07C0);
static_assert(blendEntry(blueBlendField, 0xFFFF, 5) == 0xFFFF);

// The vector forms: the 32 entries of a pixel differ from the pixel only in the
// one field, so a row is the pixel's other fields or-ed onto the saturated ramp
// of its field value. ramps[f] is row f << shift: min(f + step * k, maximum) in
// place for k = 0..31, one 64-byte line per field value.
struct BlendRamps {
  alignas(64) RGB565 rows[64][blendIntensities];
  explicit BlendRamps(const BlendField& field) {
    for (int f = 0; f <= field.maximum; ++f) {
      for (unsigned k = 0; k < blendIntensities; ++k) {
        rows[f][k] = blendEntry(field, static_cast<unsigned>(f) << field.shift, k);
      }
    }
  }
};
