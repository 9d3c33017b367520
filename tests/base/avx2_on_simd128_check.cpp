// The AVX2 intrinsics on SIMD128 against x86's own results, where WebAssembly's instructions
// differ. Built for node in the page's SIMD128 build folder and run by tests/web/run_web_test.sh;
// the lanes expected are what an AVX2 CPU gives for the same inputs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "base/x86_vectors.h"

namespace {
// Checks 256-bit integer and float operations, run on WebAssembly's 128-bit vectors, against fixed
// results. Each table entry pairs a function that computes one vector with the eight 32-bit words
// it must give, lowest lane first. The main function runs the entries in order, compares bit for
// bit and prints both vectors where they differ. A failure doesn't stop the run, and the exit
// status tells the calling script whether there was one. Many inputs sit on edges such as NaN,
// saturation limits and oversized shift counts.
constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();

// e0 is the lowest lane, so arguments read in the same order as the expected words.
__m256i lanes(std::int32_t e0, std::int32_t e1, std::int32_t e2, std::int32_t e3, std::int32_t e4,
              std::int32_t e5, std::int32_t e6, std::int32_t e7) {
  return _mm256_setr_epi32(e0, e1, e2, e3, e4, e5, e6, e7);
}
__m256i counting(int from) {
  return lanes(from, from + 1, from + 2, from + 3, from + 4, from + 5, from + 6, from + 7);
}
// Goes through an array and an unaligned load, so the array needs no special alignment.
__m256 floats(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7) {
  const float v[8] = {e0, e1, e2, e3, e4, e5, e6, e7};
  return _mm256_loadu_ps(v);
}

// run is a plain function pointer, so an entry's lambda can't capture anything. Results narrower
// than 32 bits are packed into expected with the lower element in the lower bits: 16-bit 0 then
// 0x100 reads 0x01000000.
struct Case {
  const char* what;
  __m256i (*run)();
  std::uint32_t expected[8];
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

const Case cases[] = {
    {"blendv_epi8 takes b byte by byte where the mask byte's top bit is set",
     [] {
       // Only the top bit of each mask byte counts: 0x00800080 takes bytes 0 and 2 from b and
       // gives 0x11221122, while 0x7F7F7F7F takes none.
       return _mm256_blendv_epi8(
           _mm256_set1_epi32(0x11111111), _mm256_set1_epi32(0x22222222),
           lanes(least, 0x00800080, 0x7F7F7F7F, -1, 0, 0x80, 0x8000, 0x800000));
     },
     {0x22111111, 0x11221122, 0x11111111, 0x22222222, 0x11111111, 0x11111122, 0x11112211,
      0x11221111}},
    {"shuffle_epi8 picks within each half by the low four bits, 0 for a set top bit",
     [] {
       const __m256i bytes =
           _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
       // From the low byte up, the control reads 0x80, 0x0F, 0x1F, 0x01: zero, byte 15, byte 15
       // again since bit 4 is ignored, and byte 1. The upper half counts from its own start, hence
       // 0x111F1F00.
       return _mm256_shuffle_epi8(bytes, _mm256_set1_epi32(0x011F0F80));
     },
     {0x010F0F00, 0x010F0F00, 0x010F0F00, 0x010F0F00, 0x111F1F00, 0x111F1F00, 0x111F1F00,
      0x111F1F00}},
    {"cvttps_epi32 truncates, and gives 0x80000000 for NaN and out of range",
     [] {
       // WebAssembly's own truncation saturates and turns NaN into 0, so these lanes need
       // correcting. 2147483520 is the largest float below 2^31 and must survive; -2147483648 is
       // in range, and its true result has the same bits as the error value.
       return _mm256_cvttps_epi32(floats(1.9f, -1.9f, nan, 2147483648.0f, -2147483648.0f,
                                         -2147483904.0f, 2147483520.0f, inf));
     },
     {1, 0xFFFFFFFF, 0x80000000, 0x80000000, 0x80000000, 0x80000000, 2147483520, 0x80000000}},
    {"cvttpd_epi32 likewise for doubles",
     [] {
       // The range applies after truncation: 2147483647.9 still gives 2147483647, while
       // 2147483648.0 is out.
       const double low[4] = {2147483647.9, -2147483648.9, 2147483648.0, std::nan("")};
       const double high[4] = {-2147483649.0, -0.5, 3.99, -HUGE_VAL};
       // Two doubles fill each 128-bit half, low half first.
       const __m256d a{wasm_v128_load(low), wasm_v128_load(low + 2)};
       const __m256d b{wasm_v128_load(high), wasm_v128_load(high + 2)};
       return _mm256_set_m128i(_mm256_cvttpd_epi32(b), _mm256_cvttpd_epi32(a));
     },
     {2147483647, 0x80000000, 0x80000000, 0x80000000, 0x80000000, 0, 3, 0x80000000}},
    {"shifts by 32 or more give 0, or the sign for an arithmetic one",
     [] {
       // x is 0x80000001, with a bit at each end to show what is lost or copied. WebAssembly takes
       // shift counts modulo the lane width, so a shift by 40 would act as one by 8 instead of
       // giving 0.
       const __m256i x = _mm256_set1_epi32(least + 1);
       const __m256i r[8] = {_mm256_srli_epi32(x, 31), _mm256_srli_epi32(x, 32),
                             _mm256_srai_epi32(x, 32), _mm256_srai_epi32(x, 1),
                             _mm256_slli_epi32(x, 40), _mm256_slli_epi32(x, 1),
                             _mm256_srli_epi16(x, 16), _mm256_slli_epi16(x, 15)};
       std::int32_t v[8];
       // Every 32-bit lane of a result is the same, so the lowest one stands for all.
       for (int k = 0; k < 8; ++k) v[k] = _mm256_cvtsi256_si32(r[k]);
       return lanes(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
     },
     {1, 0, 0xFFFFFFFF, 0xC0000000, 0, 2, 0, 0x00008000}},
    {"permute2x128 picks halves of both, bit 3 zeroing one",
     [] {
       const __m256i a = counting(0), b = counting(10);
       // Each hex digit picks one half: 0 and 1 are a's low and high, 2 and 3 are b's. 0x31 puts
       // a's high half low; 0x28 zeroes the low half and puts b's low half high.
       const __m256i x = _mm256_permute2x128_si256(a, b, 0x31);
       const __m256i y = _mm256_permute2x128_si256(a, b, 0x28);
       return _mm256_set_m128i(_mm256_extracti128_si256(y, 1),
                               _mm256_extracti128_si256(x, 0));  // b.lo after a.hi
     },
     {4, 5, 6, 7, 10, 11, 12, 13}},
    {"permute2x128's zeroed half",
     [] { return _mm256_permute2x128_si256(counting(0), counting(10), 0x28); },
     {0, 0, 0, 0, 10, 11, 12, 13}},
    {"permutevar8x32 takes each lane's index modulo 8 across the halves",
     [] { return _mm256_permutevar8x32_epi32(counting(10), lanes(7, 0, 6, 1, 13, 2, 5, 3)); },
     {17, 10, 16, 11, 15, 12, 15, 13}},
    {"permute4x64 with 0xD8 puts the middle quarters in each other's place",
     [] { return _mm256_permute4x64_epi64(counting(0), 0xD8); },
     {0, 1, 4, 5, 2, 3, 6, 7}},
    {"packus_epi32 saturates to 0..65535, half by half",
     [] {
       // Each half holds four lanes of a, then four of b. The inputs are signed, so -5 and -1
       // become 0, while 70000 and 65536 become 0xFFFF and 40000 passes as 0x9C40.
       return _mm256_packus_epi32(lanes(-5, 70000, 65535, 3, 1, 2, 3, 4),
                                  lanes(7, -1, 65536, 40000, 5, 6, 7, 8));
     },
     {0xFFFF0000, 0x0003FFFF, 0x00000007, 0x9C40FFFF, 0x00020001, 0x00040003, 0x00060005,
      0x00080007}},
    {"packs_epi32 saturates to -32768..32767, half by half",
     [] {
       // The same inputs as for packus, with signed limits: -5 stays 0xFFFB, and 65535 and 40000
       // now both stop at 0x7FFF.
       return _mm256_packs_epi32(lanes(-5, 70000, 65535, 3, 1, 2, 3, 4),
                                 lanes(7, -1, 65536, 40000, 5, 6, 7, 8));
     },
     {0x7FFFFFFB, 0x00037FFF, 0xFFFF0007, 0x7FFF7FFF, 0x00020001, 0x00040003, 0x00060005,
      0x00080007}},
    {"madd_epi16 sums products in pairs, wrapping only for (-32768)^2 twice",
     [] {
       // Squares added in pairs: 3 and -4 give 9 + 16 = 25. Two times (-32768)^2 is 2^31, one more
       // than a signed lane holds, so it reads 0x80000000.
       const __m256i a = _mm256_setr_epi16(-32768, -32768, 3, -4, 127, -128, 0, 0, -32768, 1, 300,
                                           300, -1, -1, 5, 0);
       return _mm256_madd_epi16(a, a);
     },
     {0x80000000, 25, 32513, 0, 0x40000001, 180000, 2, 25}},
    {"unpacklo_epi16 and unpackhi_epi16 interleave within each half",
     [] {
       const __m256i a = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
       const __m256i b = _mm256_add_epi16(a, _mm256_set1_epi16(0x100));
       // 0xCC takes lanes 2, 3, 6 and 7 from the high interleave, so one result covers both
       // instructions in both halves.
       return _mm256_blend_epi32(_mm256_unpacklo_epi16(a, b), _mm256_unpackhi_epi16(a, b), 0xCC);
     },
     {0x01000000, 0x01010001, 0x01060006, 0x01070007, 0x01080008, 0x01090009, 0x010E000E,
      0x010F000F}},
    {"subs_epi16 saturates both ways",
     [] {
       // The limit from both sides: 128 + 32640 is 32768 and stops at 32767, while 128 + 32639
       // reaches 32767 exactly.
       return _mm256_subs_epi16(_mm256_set1_epi16(128),
                                _mm256_setr_epi16(-32768, -32640, -32639, 32767, 0, 255, 256, 128,
                                                  1, 2, 3, 4, 5, 6, 7, 8));
     },
     {0x7FFF7FFF, 0x80817FFF, 0xFF810080, 0x0000FF80, 0x007E007F, 0x007C007D, 0x007A007B,
      0x00780079}},
    {"subs_epu16 stops at 0",
     [] {
       // The lanes are unsigned, so -32768 and -1 count as 32768 and 65535 and give 0 like
       // anything else above 255.
       return _mm256_subs_epu16(
           _mm256_set1_epi16(255),
           _mm256_setr_epi16(0, 254, 255, 256, 362, -32768, 32767, -1, 1, 2, 3, 4, 5, 6, 7, 8));
     },
     {0x000100FF, 0x00000000, 0x00000000, 0x00000000, 0x00FD00FE, 0x00FB00FC, 0x00F900FA,
      0x00F700F8}},
    {"sqrt_ps rounds correctly, max_ps gives b for NaN and for two zeros",
     [] {
       const __m256 root = _mm256_sqrt_ps(floats(0, 0, 0, 0, 0, 0, 131071.0f, 65535.0f));
       // Operand order matters: max(NaN, 1) is 1 but max(1, NaN) is NaN, and of two zeros the
       // second is kept with its sign. WebAssembly's plain max would give NaN both times.
       const __m256 most = _mm256_max_ps(floats(nan, 1.0f, -0.0f, 0.0f, -1.0f, 3.0f, 0, 0),
                                         floats(1.0f, nan, 0.0f, -0.0f, 0.0f, 2.0f, 0, 0));
       return _mm256_blend_epi32(_mm256_castps_si256(most), _mm256_castps_si256(root), 0xC0);
     },
     {0x3F800000, 0x7FC00000, 0x00000000, 0x80000000, 0x00000000, 0x40400000, 0x43B504C6,
      0x437FFF80}},
    {"maskload reads the lanes whose mask is negative, 0 elsewhere",
     [] {
       static const int memory[8] = {1, 2, 3, 4, 5, 6, 7, 8};
       // Only the sign bit of a mask lane counts, so 1 and 0x7FFFFFFF read nothing.
       return _mm256_maskload_epi32(memory, lanes(-1, 0, least, 1, 0, -1, 0, 0x7FFFFFFF));
     },
     {1, 0, 3, 0, 0, 6, 0, 0}},
    {"andnot is ~a & b",
     [] {
       // The first operand is the inverted one; with the two swapped each byte would be 0x0C
       // instead of 0x30.
       return _mm256_andnot_si256(_mm256_set1_epi32(0x0F0F0F0F), _mm256_set1_epi32(0x33333333));
     },
     {0x30303030, 0x30303030, 0x30303030, 0x30303030, 0x30303030, 0x30303030, 0x30303030,
      0x30303030}},
    {"slli_si256 shifts bytes up within each half",
     [] { return _mm256_slli_si256(counting(1), 4); },
     {0, 1, 2, 3, 0, 5, 6, 7}},
    {"blend_epi32 by the bits of its constant",
     [] { return _mm256_blend_epi32(_mm256_setzero_si256(), counting(1), 0xF0); },
     {0, 0, 0, 0, 5, 6, 7, 8}},
    {"movemask_ps gathers the top bits, min and max of unsigned lanes",
     [] {
       // Lanes 0, 2, 5 and 6 have their top bit set: 1 + 4 + 32 + 64 = 0x65.
       const int bits =
           _mm256_movemask_ps(_mm256_castsi256_ps(lanes(-1, 0, least, 1, 0, -1, -1, 0)));
       // Values that signed comparison would order the other way: -1 is the largest unsigned lane,
       // and least is above 1.
       const __m256i a = lanes(-1, 1, 0, 0, 0, 0, 0, 0), b = lanes(2, least, 0, 0, 0, 0, 0, 0);
       const __m256i low = _mm256_min_epu32(a, b), high = _mm256_max_epu32(a, b);
       // Only the lowest lane can be read out directly, so the shuffle by 1 first brings lane 1
       // down.
       return lanes(bits, _mm256_cvtsi256_si32(low), _mm256_cvtsi256_si32(high),
                    _mm256_cvtsi256_si32(_mm256_shuffle_epi32(low, 1)),
                    _mm256_cvtsi256_si32(_mm256_shuffle_epi32(high, 1)), 0, 0, 0);
     },
     {0x65, 2, 0xFFFFFFFF, 1, 0x80000000, 0, 0, 0}},
    {"shuffle_ps and shuffle_epi32 work within each half",
     [] {
       // 0x44 takes lanes 0 and 1 of each operand, and 0x4E swaps the two pairs within a half; the
       // blend keeps the low half of the first and the high half of the second.
       const __m256 p = _mm256_shuffle_ps(_mm256_castsi256_ps(counting(0)),
                                          _mm256_castsi256_ps(counting(10)), 0x44);
       const __m256i e = _mm256_shuffle_epi32(counting(0), 0x4E);
       return _mm256_blend_epi32(_mm256_castps_si256(p), e, 0xF0);
     },
     {0, 1, 10, 11, 6, 7, 4, 5}},
    {"ordered comparisons are false for NaN",
     [] {
       const __m256 n = _mm256_set1_ps(nan), one = _mm256_set1_ps(1.0f);
       const __m256 gt = _mm256_cmp_ps(n, one, _CMP_GT_OQ), lt = _mm256_cmp_ps(one, n, _CMP_LT_OQ);
       // A comparison that holds, so operations that gave false for everything would not pass.
       const __m256 ge = _mm256_cmp_ps(one, one, _CMP_GE_OQ);
       return lanes(_mm256_movemask_ps(gt), _mm256_movemask_ps(lt), _mm256_movemask_ps(ge), 0, 0, 0,
                    0, 0);
     },
     {0, 0, 0xFF, 0, 0, 0, 0, 0}},
};
}  // namespace

int main() {
  int failures = 0;
  for (const Case& c : cases) {
    std::uint32_t got[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(got), c.run());
    bool same = true;
    // Compared as integers, so -0.0 differs from 0.0 and a NaN can match its expected bits.
    for (int l = 0; l < 8; ++l) same = same && got[l] == c.expected[l];
    if (same) continue;
    ++failures;
    std::printf("FAILED: %s\n   got", c.what);
    for (std::uint32_t v : got) std::printf(" %08x", v);
    std::printf("\n  want");
    for (std::uint32_t v : c.expected) std::printf(" %08x", v);
    std::printf("\n");
  }
  // Printed on success too, so the log shows that the check ran and how many cases it covered.
  std::printf("%s: AVX2 on SIMD128, %d cases\n", failures == 0 ? "ok" : "FAILED",
              static_cast<int>(sizeof cases / sizeof cases[0]));
  return failures == 0 ? 0 : 1;
}
