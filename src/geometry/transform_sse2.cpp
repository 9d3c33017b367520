// Mesh turns, camera transform and face keys on SSE2: four vertices or faces per pair of double
// vectors.
#include <cstddef>
#include <cstdint>

#include "base/x86_vectors.h"
#include "geometry/simd_kernels.h"
#include "geometry/transform.h"

#if QUORVANE_VECTOR_FORMS
// As the AVX2 forms (transform_avx2.cpp): each lane does what the scalar code does to one
// vertex or face, in the same order, in double, every stored or single-precision
// intermediate rounded to float once. Four lanes are two 128-bit vectors of two doubles.
namespace {

struct Doubles {
  __m128d low, high;  // lanes 0-1, lanes 2-3
};

inline Doubles widen(__m128 f) { return {_mm_cvtps_pd(f), _mm_cvtps_pd(_mm_movehl_ps(f, f))}; }
inline __m128 toFloat(Doubles d) {
  return _mm_movelh_ps(_mm_cvtpd_ps(d.low), _mm_cvtpd_ps(d.high));
}
inline Doubles roundToFloat(Doubles d) {
  return {_mm_cvtps_pd(_mm_cvtpd_ps(d.low)), _mm_cvtps_pd(_mm_cvtpd_ps(d.high))};
}
inline Doubles splat(double v) { return {_mm_set1_pd(v), _mm_set1_pd(v)}; }
inline Doubles operator+(Doubles a, Doubles b) {
  return {_mm_add_pd(a.low, b.low), _mm_add_pd(a.high, b.high)};
}
inline Doubles operator-(Doubles a, Doubles b) {
  return {_mm_sub_pd(a.low, b.low), _mm_sub_pd(a.high, b.high)};
}
inline Doubles operator*(Doubles a, Doubles b) {
  return {_mm_mul_pd(a.low, b.low), _mm_mul_pd(a.high, b.high)};
}
inline Doubles operator/(Doubles a, Doubles b) {
  return {_mm_div_pd(a.low, b.low), _mm_div_pd(a.high, b.high)};
}

struct Lanes3 {
  Doubles x, y, z;
};

struct FourVertices {
  Lanes3 position, normal;
};

// Words 0-3 and 3-6 of each of four vertices, transposed: x, y, z, nx and nx, ny, nz, (word 6).
inline FourVertices loadFour(const MeshVertex* v) {
  __m128 a0 = _mm_loadu_ps(&v[0].x), a1 = _mm_loadu_ps(&v[1].x), a2 = _mm_loadu_ps(&v[2].x),
         a3 = _mm_loadu_ps(&v[3].x);
  __m128 b0 = _mm_loadu_ps(&v[0].nx), b1 = _mm_loadu_ps(&v[1].nx), b2 = _mm_loadu_ps(&v[2].nx),
         b3 = _mm_loadu_ps(&v[3].nx);
  _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
  _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
  return {{widen(a0), widen(a1), widen(a2)}, {widen(b0), widen(b1), widen(b2)}};
}

struct Matrix {
  Doubles r[3][3];
};
inline Matrix lanesOf(const RotationMatrix& m) {
  Matrix lanes;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) lanes.r[i][j] = splat(static_cast<double>(m.r[i][j]));
  return lanes;
}

// R times (x, y, z): each component the sum of its products left to right, in double.
inline Lanes3 rotate(const Matrix& m, const Lanes3& v) {
  const auto row = [&](int i) { return m.r[i][0] * v.x + m.r[i][1] * v.y + m.r[i][2] * v.z; };
  return {row(0), row(1), row(2)};
}

// Words 0-5 of four vertices from float lanes, leaving word 6 and beyond alone; with
// withScreen, c and d also go to words 12 and 13.
inline void storeFour(MeshVertex* v, __m128 x, __m128 y, __m128 z, __m128 nx, __m128 ny, __m128 nz,
                      __m128 c, __m128 d, bool withScreen) {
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

// x, y and z of one corner of four faces, one face per lane, from words 0-3 of each.
inline Lanes3 cornerOfFour(const float* a0, const float* a1, const float* a2, const float* a3) {
  const __m128 w0 = _mm_loadu_ps(a0), w1 = _mm_loadu_ps(a1);
  const __m128 w2 = _mm_loadu_ps(a2), w3 = _mm_loadu_ps(a3);
  const __m128 xy01 = _mm_unpacklo_ps(w0, w1), xy23 = _mm_unpacklo_ps(w2, w3);
  const __m128 z01 = _mm_unpackhi_ps(w0, w1), z23 = _mm_unpackhi_ps(w2, w3);
  return {widen(_mm_movelh_ps(xy01, xy23)), widen(_mm_movehl_ps(xy23, xy01)),
          widen(_mm_movelh_ps(z01, z23))};
}
}  // namespace

// Four vertices at a time, the last few (fewer than four) by the scalar kernel.
void geometry::sse2::rotateVertices(MeshVertex* vertices, std::size_t count,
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
void geometry::sse2::transformVertices(const MeshVertex* model, MeshVertex* view, std::size_t count,
                                       const CameraTransform& transform) {
  const Matrix m = lanesOf(transform.rotation);
  const Doubles camera[3] = {splat(transform.camera[0]), splat(transform.camera[1]),
                             splat(transform.camera[2])};
  const Doubles offset[3] = {splat(transform.offset[0]), splat(transform.offset[1]),
                             splat(transform.offset[2])};
  const Doubles scale = splat(transform.scale), one = splat(1.0);
  const Doubles centreX = splat(transform.centreX), centreY = splat(transform.centreY);
  const Doubles factorY = splat(verticalFactor);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const FourVertices v = loadFour(model + i);
    // The camera subtracted, then the offset added, rounded once.
    const Lanes3 d = {roundToFloat(v.position.x - camera[0] + offset[0]),
                      roundToFloat(v.position.y - camera[1] + offset[1]),
                      roundToFloat(v.position.z - camera[2] + offset[2])};
    const Lanes3 r = rotate(m, d);
    const Lanes3 n = rotate(m, v.normal);
    // The position rounded to float, kept as floats for the store and widened again.
    const __m128 fx = toFloat(r.x), fy = toFloat(r.y), fz = toFloat(r.z);
    const Doubles px = widen(fx), py = widen(fy), pz = widen(fz);
    // 1 / z rounded to float; at z = 0 the division gives the infinity of z's sign, as
    // the scalar code forms it.
    const Doubles inv = roundToFloat(one / pz);
    const Doubles sx = px * inv * scale + centreX;
    const Doubles sy = py * inv * scale * factorY + centreY;
    storeFour(view + i, fx, fy, fz, toFloat(n.x), toFloat(n.y), toFloat(n.z), toFloat(sx),
              toFloat(sy), true);
  }
  scalar::transformVertices(model + i, view + i, count - i, transform);
}

// Four faces at a time, as the AVX2 form: their vertex indices checked together in lanes
// (a step with a face naming a missing vertex goes to the scalar kernel, which leaves that
// face alone), the corners addressed one by one and transposed into lanes; the last few
// faces by the scalar kernel.
void geometry::sse2::faceKeys(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
                              std::size_t vertexCount) {
  std::size_t f = 0;
  // A vertex's offset in words, index * 14, is formed in 32 bits.
  constexpr std::size_t maxVertices = 0x7FFFFFFF / 14;
  // Unsigned index < vertexCount, as signed lanes with the sign bits flipped.
  const __m128i sign = _mm_set1_epi32(INT32_MIN);
  const __m128i limit = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(vertexCount)), sign);
  // No vertex, no address: every index is then missing, and the scalar kernel leaves
  // every face alone.
  if (vertexCount == 0) {
    scalar::faceKeys(faces, faceCount, view, vertexCount);
    return;
  }
  const float* words = &view[0].x;
  for (; vertexCount <= maxVertices && f + 4 <= faceCount; f += 4) {
    MeshFace* face = faces + f;
    // Words 0-3 of each record: the three indices (and normalX, not looked at).
    __m128i valid = _mm_set1_epi32(-1);
    for (int k = 0; k < 4; ++k) {
      const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(face + k));
      valid = _mm_and_si128(valid, _mm_cmpgt_epi32(limit, _mm_xor_si128(index, sign)));
    }
    if ((_mm_movemask_ps(_mm_castsi128_ps(valid)) & 7) != 7) {
      scalar::faceKeys(face, 4, view, vertexCount);
      continue;
    }
    const auto corner = [&](int c) {
      const auto at = [&](int k) {
        return words + static_cast<std::uint32_t>(face[k].vertexIndex[c]) * 14u;
      };
      return cornerOfFour(at(0), at(1), at(2), at(3));
    };
    const Lanes3 p0 = corner(0), p1 = corner(1), p2 = corner(2);
    // (P2.y - P1.y)(P0.x - P1.x) - (P0.y - P1.y)(P2.x - P1.x), and (z0 + z1 + z2) / 3.
    const Doubles normalZ = (p2.y - p1.y) * (p0.x - p1.x) - (p0.y - p1.y) * (p2.x - p1.x);
    const Doubles depth = (p0.z + p1.z + p2.z) * splat(depthFactor);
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
