// Mesh turns, camera transform and face keys on AVX2: four vertices or faces per double vector.
#include <cstddef>
#include <cstdint>

#include "base/x86_vectors.h"
#include "geometry/simd_kernels.h"
#include "geometry/transform.h"

#if QUORVANE_VECTOR_FORMS
// Each lane does what the scalar code does to one vertex, in the same order:
// floats widened to double, products and sums in double left to right, every
// stored or single-precision intermediate rounded to float once (packed
// conversions round to nearest, as the scalar ones do). No fused multiply-add
// is formed: the target enables AVX2 alone.
namespace {

struct Lanes3 {
  __m256d x, y, z;
};

// Words 0-2 and 3-5 of four vertices, one vertex per lane.
struct FourVertices {
  Lanes3 position, normal;
};

QUORVANE_AVX2 inline FourVertices loadFour(const MeshVertex* v) {
  // Words 0-3 and 3-6 of each vertex, transposed: lanes x, y, z, nx and nx, ny, nz, (word 6).
  __m128 a0 = _mm_loadu_ps(&v[0].x), a1 = _mm_loadu_ps(&v[1].x), a2 = _mm_loadu_ps(&v[2].x),
         a3 = _mm_loadu_ps(&v[3].x);
  __m128 b0 = _mm_loadu_ps(&v[0].nx), b1 = _mm_loadu_ps(&v[1].nx), b2 = _mm_loadu_ps(&v[2].nx),
         b3 = _mm_loadu_ps(&v[3].nx);
  _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
  _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
  return {{_mm256_cvtps_pd(a0), _mm256_cvtps_pd(a1), _mm256_cvtps_pd(a2)},
          {_mm256_cvtps_pd(b0), _mm256_cvtps_pd(b1), _mm256_cvtps_pd(b2)}};
}

// Rounded to float, kept as floats and as their double values.
QUORVANE_AVX2 inline __m128 toFloat(__m256d v) { return _mm256_cvtpd_ps(v); }
QUORVANE_AVX2 inline __m256d roundToFloat(__m256d v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

struct Matrix {
  __m256d r[3][3];
};
QUORVANE_AVX2 inline Matrix lanesOf(const RotationMatrix& m) {
  Matrix lanes;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) lanes.r[i][j] = _mm256_set1_pd(static_cast<double>(m.r[i][j]));
  return lanes;
}

// R times (x, y, z): each component the sum of its products left to right, in double.
QUORVANE_AVX2 inline Lanes3 rotate(const Matrix& m, const Lanes3& v) {
  const auto row = [&](int i) QUORVANE_AVX2 {
    return _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(m.r[i][0], v.x), _mm256_mul_pd(m.r[i][1], v.y)),
        _mm256_mul_pd(m.r[i][2], v.z));
  };
  return {row(0), row(1), row(2)};
}

// Words 0-5 of four vertices from float lanes: x, y, z, nx as one store, ny and
// nz as a second, leaving word 6 and beyond alone; with withScreen, c and d
// also go to words 12 and 13.
QUORVANE_AVX2 inline void storeFour(MeshVertex* v, __m128 x, __m128 y, __m128 z, __m128 nx,
                                    __m128 ny, __m128 nz, __m128 c, __m128 d, bool withScreen) {
  _MM_TRANSPOSE4_PS(x, y, z, nx);
  const __m128 first[4] = {x, y, z, nx};
  for (int k = 0; k < 4; ++k) _mm_storeu_ps(&v[k].x, first[k]);
  if (!withScreen) {
    // ny and nz alone: vertices 0 and 1 side by side in one vector, 2 and 3 in another.
    const __m128 low = _mm_unpacklo_ps(ny, nz), high = _mm_unpackhi_ps(ny, nz);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v[0].ny), low);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&v[1].ny), low);
    _mm_storel_pi(reinterpret_cast<__m64*>(&v[2].ny), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&v[3].ny), high);
    return;
  }
  _MM_TRANSPOSE4_PS(ny, nz, c, d);
  const __m128 second[4] = {ny, nz, c, d};
  for (int k = 0; k < 4; ++k) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&v[k].ny), second[k]);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&v[k].screenX), second[k]);
  }
}
}  // namespace

// Four vertices at a time, the last few (fewer than four) by the scalar kernel.
QUORVANE_AVX2 void geometry::avx2::rotateVertices(MeshVertex* vertices, std::size_t count,
                                                  const RotationMatrix& rotation) {
  const Matrix m = lanesOf(rotation);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const FourVertices v = loadFour(vertices + i);
    const Lanes3 p = rotate(m, v.position);
    const Lanes3 n = rotate(m, v.normal);
    const __m128 unused = _mm_setzero_ps();
    storeFour(vertices + i, toFloat(p.x), toFloat(p.y), toFloat(p.z), toFloat(n.x), toFloat(n.y),
              toFloat(n.z), unused, unused, false);
  }
  scalar::rotateVertices(vertices + i, count - i, rotation);
}

// Four vertices at a time, the last few by the scalar kernel.
QUORVANE_AVX2 void geometry::avx2::transformVertices(const MeshVertex* model, MeshVertex* view,
                                                     std::size_t count,
                                                     const CameraTransform& transform) {
  const Matrix m = lanesOf(transform.rotation);
  const __m256d camera[3] = {_mm256_set1_pd(transform.camera[0]),
                             _mm256_set1_pd(transform.camera[1]),
                             _mm256_set1_pd(transform.camera[2])};
  const __m256d offset[3] = {_mm256_set1_pd(transform.offset[0]),
                             _mm256_set1_pd(transform.offset[1]),
                             _mm256_set1_pd(transform.offset[2])};
  const __m256d scale = _mm256_set1_pd(transform.scale);
  const __m256d centreX = _mm256_set1_pd(transform.centreX);
  const __m256d factorY = _mm256_set1_pd(verticalFactor);
  const __m256d centreY = _mm256_set1_pd(transform.centreY);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const FourVertices v = loadFour(model + i);
    // The camera subtracted, then the offset added, rounded once.
    const Lanes3 d = {
        roundToFloat(_mm256_add_pd(_mm256_sub_pd(v.position.x, camera[0]), offset[0])),
        roundToFloat(_mm256_add_pd(_mm256_sub_pd(v.position.y, camera[1]), offset[1])),
        roundToFloat(_mm256_add_pd(_mm256_sub_pd(v.position.z, camera[2]), offset[2]))};
    const Lanes3 r = rotate(m, d);
    const Lanes3 n = rotate(m, v.normal);
    // The position rounded to float, kept as floats for the store and widened again
    // where double products follow.
    const __m128 fx = toFloat(r.x), fy = toFloat(r.y), fz = toFloat(r.z);
    const __m256d px = _mm256_cvtps_pd(fx), py = _mm256_cvtps_pd(fy);
    // 1 / z rounded to float, divided in float: a quotient of two floats formed in
    // double (53 bits, at least twice float's 24 and two more) and rounded to float is
    // the correctly rounded float quotient, so this is the scalar code's value, its
    // infinities at z = 0 and its NaNs included.
    const __m256d inv = _mm256_cvtps_pd(_mm_div_ps(_mm_set1_ps(1.0f), fz));
    const __m256d sx = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(px, inv), scale), centreX);
    const __m256d sy = _mm256_add_pd(
        _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(py, inv), scale), factorY), centreY);
    storeFour(view + i, fx, fy, fz, toFloat(n.x), toFloat(n.y), toFloat(n.z), toFloat(sx),
              toFloat(sy), true);
  }
  scalar::transformVertices(model + i, view + i, count - i, transform);
}

namespace {
// x, y and z of one corner of four faces, one face per lane, from words 0-3 of each.
QUORVANE_AVX2 inline Lanes3 cornerOfFour(const float* a0, const float* a1, const float* a2,
                                         const float* a3) {
  const __m128 w0 = _mm_loadu_ps(a0), w1 = _mm_loadu_ps(a1);
  const __m128 w2 = _mm_loadu_ps(a2), w3 = _mm_loadu_ps(a3);
  const __m128 xy01 = _mm_unpacklo_ps(w0, w1), xy23 = _mm_unpacklo_ps(w2, w3);
  const __m128 z01 = _mm_unpackhi_ps(w0, w1), z23 = _mm_unpackhi_ps(w2, w3);
  return {_mm256_cvtps_pd(_mm_movelh_ps(xy01, xy23)), _mm256_cvtps_pd(_mm_movehl_ps(xy23, xy01)),
          _mm256_cvtps_pd(_mm_movelh_ps(z01, z23))};
}
}  // namespace

// Four faces a step: their vertex indices checked together in lanes (a step with a face
// naming a missing vertex goes to the scalar kernel, which leaves that face alone), the
// corners addressed one by one in the integer units (vector extracts and blends cost more
// time here than they save instructions) and transposed into lanes, each lane computing
// as the scalar kernel does.
QUORVANE_AVX2 void geometry::avx2::faceKeys(MeshFace* faces, std::size_t faceCount,
                                            const MeshVertex* view, std::size_t vertexCount) {
  const __m256d third = _mm256_set1_pd(depthFactor);
  std::size_t f = 0;
  // A vertex's offset in words, index * 14, is formed in 32 bits.
  constexpr std::size_t maxVertices = 0x7FFFFFFF / 14;
  // Unsigned index < vertexCount, as signed lanes with the sign bits flipped.
  const __m256i sign = _mm256_set1_epi32(INT32_MIN);
  const __m256i limit = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(vertexCount)), sign);
  // No vertex, no address: every index is then missing, and the scalar kernel leaves
  // every face alone.
  if (vertexCount == 0) {
    scalar::faceKeys(faces, faceCount, view, vertexCount);
    return;
  }
  const float* words = &view[0].x;
  for (; vertexCount <= maxVertices && f + 4 <= faceCount; f += 4) {
    MeshFace* face = faces + f;
    // Words 0-3 of each record (the three indices, and normalX, not looked at), two records
    // a vector; the larger index of each pair of records checked.
    const auto words03 = [&](int k) QUORVANE_AVX2 {
      return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(face + k + 1),
                                 reinterpret_cast<const __m128i*>(face + k));
    };
    const __m256i largest = _mm256_max_epu32(words03(0), words03(2));
    const __m256i valid = _mm256_cmpgt_epi32(limit, _mm256_xor_si256(largest, sign));
    if ((_mm256_movemask_ps(_mm256_castsi256_ps(valid)) & 0x77) != 0x77) {
      scalar::faceKeys(face, 4, view, vertexCount);
      continue;
    }
    const auto corner = [&](int c) QUORVANE_AVX2 {
      const auto at = [&](int k) {
        return words + static_cast<std::uint32_t>(face[k].vertexIndex[c]) * 14u;
      };
      return cornerOfFour(at(0), at(1), at(2), at(3));
    };
    const Lanes3 p0 = corner(0), p1 = corner(1), p2 = corner(2);
    // (P2.y - P1.y)(P0.x - P1.x) - (P0.y - P1.y)(P2.x - P1.x), and (z0 + z1 + z2) / 3.
    const __m256d normalZ =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_sub_pd(p2.y, p1.y), _mm256_sub_pd(p0.x, p1.x)),
                      _mm256_mul_pd(_mm256_sub_pd(p0.y, p1.y), _mm256_sub_pd(p2.x, p1.x)));
    const __m256d depth = _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(p0.z, p1.z), p2.z), third);
    // Words 5 and 6 of each record, side by side.
    const __m128 n = toFloat(normalZ), d = toFloat(depth);
    const __m128 low = _mm_unpacklo_ps(n, d), high = _mm_unpackhi_ps(n, d);
    _mm_storel_pi(reinterpret_cast<__m64*>(&face[0].normalZ), low);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&face[1].normalZ), low);
    _mm_storel_pi(reinterpret_cast<__m64*>(&face[2].normalZ), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&face[3].normalZ), high);
  }
  scalar::faceKeys(faces + f, faceCount - f, view, vertexCount);
}

#endif
