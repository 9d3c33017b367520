// The generator's own random numbers: a fixed sequence per seed and a lattice hash.
#pragma once

#include <cstdint>

// xorshift32: the sequence depends on the seed alone, on every platform.
struct Prng {
  std::uint32_t state;

  explicit Prng(std::uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}

  std::uint32_t next() {
    std::uint32_t s = state;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    state = s;
    return s;
  }
  // Uniform in [0, 1), 24 bits of resolution (exact in a double).
  double unit() { return static_cast<double>(next() >> 8) * (1.0 / 16777216.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

// A well-mixed 32-bit value for lattice point (i, j) under a seed.
inline std::uint32_t latticeHash(std::uint32_t i, std::uint32_t j, std::uint32_t seed) {
  std::uint32_t h = seed ^ (i * 0x8DA6B343u) ^ (j * 0xD8163841u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// The lattice hash as a value in [0, 1).
inline double latticeUnit(std::uint32_t i, std::uint32_t j, std::uint32_t seed) {
  return static_cast<double>(latticeHash(i, j, seed) >> 8) * (1.0 / 16777216.0);
}
