// 16.16 arithmetic of the scan converter: wrapping operations, exact divisions, texel indices.
#pragma once

#include <array>
#include <cstdint>

namespace raster {

using Fixed = std::int32_t;  // 16.16 fixed point

// 32-bit arithmetic that wraps on overflow, as the 32-bit design's registers do.
// Sane polygons never wrap; these keep extreme texture coordinates defined.
inline Fixed wrapAdd(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline Fixed wrapSub(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline Fixed wrapMul(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// Division rounding toward zero; the one quotient that does not fit, INT32_MIN / -1, wraps.
inline Fixed divide(Fixed n, Fixed d) { return d == -1 ? wrapSub(0, n) : n / d; }

// Divisors up to this magnitude have a reciprocal in the table below: the widest page's
// width (2560 at 8x), so every row count and span width inside the drawable area has one.
constexpr std::int32_t smallDivisorLimit = 2560;

// ceil(2^48 / d) for 1 <= d <= smallDivisorLimit, and 0 for d = 0. For every
// 32-bit n, floor(n * m / 2^48) is floor(n / d) exactly: the product overshoots
// n / d by less than n / 2^48 < 2^-16, and the fraction of n / d is at most
// 1 - 1/d with 1/d > 2^-16, so the overshoot never reaches the next whole number.
inline constexpr std::array<std::uint64_t, smallDivisorLimit + 1> smallReciprocals = [] {
  std::array<std::uint64_t, smallDivisorLimit + 1> table{};
  for (std::uint64_t d = 1; d <= smallDivisorLimit; ++d)
    table[d] = ((std::uint64_t{1} << 48) + d - 1) / d;
  return table;
}();

// floor(magnitude * reciprocal / 2^48) for magnitude <= 2^31 and reciprocal <= 2^48,
// two ways with the same result. Wide: one 128-bit product, a single multiply on a
// 64-bit host. Halves: reciprocal = high * 2^32 + low, so the quotient is
// floor((magnitude * high + magnitude * low / 2^32) / 2^16), and as magnitude * high
// is whole, the fraction of magnitude * low / 2^32 can be dropped first; the products
// fit 64 bits (below 2^48 and 2^63), so a 32-bit host needs no 128-bit arithmetic.
inline std::uint32_t reciprocalQuotientWide(std::uint64_t reciprocal, std::uint32_t magnitude) {
  return static_cast<std::uint32_t>((static_cast<unsigned __int128>(reciprocal) * magnitude) >> 48);
}
inline std::uint32_t reciprocalQuotientHalves(std::uint64_t reciprocal, std::uint32_t magnitude) {
  const std::uint64_t high = std::uint64_t{magnitude} * (reciprocal >> 32);
  const std::uint64_t low = std::uint64_t{magnitude} * (reciprocal & 0xFFFFFFFFu);
  return static_cast<std::uint32_t>((high + (low >> 32)) >> 16);
}
inline std::uint32_t reciprocalQuotient(std::uint64_t reciprocal, std::uint32_t magnitude) {
#if defined(__wasm__)
  return reciprocalQuotientHalves(reciprocal, magnitude);  // WebAssembly multiplies 64 bits at most
#else
  return reciprocalQuotientWide(reciprocal, magnitude);
#endif
}

// divide(n, d) for 1 <= |d| <= smallDivisorLimit, by one multiplication and no
// branch: the magnitudes are divided, then the sign is put back (truncation
// toward zero). INT32_MIN / -1 gives a magnitude of 2^31, which wraps to
// INT32_MIN as divide does. A divisor of 0 gives 0: the steps of an edge of
// height 0, which the walk never uses.
inline Fixed divideSmall(Fixed n, std::int32_t d) {
  // All ones for a negative value, else zero; x ^ m - m is then |x| or x.
  const std::uint32_t nSign = static_cast<std::uint32_t>(n >> 31);
  const std::uint32_t dSign = static_cast<std::uint32_t>(d >> 31);
  const std::uint32_t magnitude = (static_cast<std::uint32_t>(n) ^ nSign) - nSign;
  const std::uint32_t divisor = (static_cast<std::uint32_t>(d) ^ dSign) - dSign;
  const std::uint32_t quotient = reciprocalQuotient(smallReciprocals[divisor], magnitude);
  const std::uint32_t sign = nSign ^ dSign;
  return static_cast<Fixed>((quotient ^ sign) - sign);
}

// The texel that a span pixel shows for texture walk values s and t: bits 16-23
// of s pick the texture row, bits 16-23 of t the column; taking them unsigned
// makes the shifts' sign fill irrelevant, and the masks wrap both at 256 texels.
inline std::uint32_t texelIndex(std::uint32_t s, std::uint32_t t) {
  return ((s >> 8) & 0xFF00u) | ((t >> 16) & 0xFFu);
}

}  // namespace raster
