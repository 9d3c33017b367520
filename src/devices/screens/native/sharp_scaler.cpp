// The sharp scaler, with its sample positions worked out once per size.
#include "devices/screens/native/sharp_scaler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {
// a and b blended pixel by pixel, as blendPixels does.
void blendRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
              std::uint32_t* out, int count) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel widened to 16 bits: a * (256 - weight) + b * weight
  // is at most 255 * 256, so the 16-bit products and their sum are exact, and the shift
  // gives what blendPixels' 32-bit fields give.
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i colour = _mm_set1_epi32(0xFFFFFF);
  for (; x + 4 <= count; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), keep),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), take));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), keep),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), take));
    const __m128i blended = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(blended, colour));
  }
#endif
  for (; x < count; ++x) out[x] = blendPixels(a[x], b[x], weight);
}

// Each of count pixels k times over.
void repeatPixels(const std::uint32_t* in, int count, int k, std::uint32_t* out) {
  int x = 0;
#if defined(__SSE2__)
  const auto load = [&] { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)); };
  const auto store = [&](int at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  };
  if (k == 2) {
    for (; x + 4 <= count; x += 4, out += 8) {
      const __m128i v = load();
      store(0, _mm_unpacklo_epi32(v, v));
      store(4, _mm_unpackhi_epi32(v, v));
    }
  } else if (k == 3) {
    for (; x + 4 <= count; x += 4, out += 12) {
      const __m128i v = load();
      store(0, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
      store(4, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
      store(8, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
    }
  } else if (k == 4) {
    for (; x + 4 <= count; x += 4, out += 16) {
      const __m128i v = load();
      store(0, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
      store(4, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
      store(8, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
      store(12, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
  }
#endif
  for (; x < count; ++x, out += k) std::fill(out, out + k, in[x]);
}
}  // namespace

void SharpScaler::taps(int sourceSize, int outputSize, bool linear, std::vector<Tap>& into) {
  const int k = linear ? 1 : std::max(1, outputSize / sourceSize);
  const std::int64_t middle = static_cast<std::int64_t>(k) * sourceSize;  // the whole-multiple size
  into.resize(static_cast<std::size_t>(outputSize));
  for (int o = 0; o < outputSize; ++o) {
    // The centre of output pixel o on the whole-multiple picture, in 256ths of a pixel,
    // less half a pixel: the left of the two pixels a linear filter blends.
    std::int64_t at =
        ((2 * o + 1) * middle * 256) / (2 * static_cast<std::int64_t>(outputSize)) - 128;
    at = std::clamp<std::int64_t>(at, 0, (middle - 1) * 256);
    const std::int64_t left = at >> 8, right = std::min(left + 1, middle - 1);
    Tap tap{static_cast<int>(left / k), static_cast<int>(right / k),
            static_cast<std::uint32_t>(at & 255)};
    // A pixel inside one source pixel reads only that one.
    if (tap.first == tap.second || tap.weight == 0) tap = Tap{tap.first, tap.first, 0};
    into[static_cast<std::size_t>(o)] = tap;
  }
}

void SharpScaler::scaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  if (repeatsAcross()) {  // a whole multiple across: each pixel repeated
    repeatPixels(source, sourceWidth_, width_ / sourceWidth_, out);
    return;
  }
  // Every pixel from its first source pixel, then the few that straddle two blended:
  // no branch on the weight, whose pattern along a row defeats prediction.
  // (Locals, as out may alias the members.)
  const int* runs = runs_.data();
  std::uint32_t* at = out;
  for (int i = 0, count = sourceWidth_; i < count; at += runs[i], ++i) {
#if defined(__SSE2__)
    // Four pixels a store, the last store of a run reaching into the next one's place
    // (or the room left past the row) before that run writes it.
    const __m128i pixel = _mm_set1_epi32(static_cast<int>(source[i]));
    for (int j = 0; j < runs[i]; j += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + j), pixel);
#else
    std::fill(at, at + runs[i], source[i]);
#endif
  }
  const Edge* e = edges_.data();
  const Edge* const end = e + edges_.size();
#if defined(__SSE2__)
  // Two edges at a time: each pair of source pixels is one 8-byte load, and the lanes
  // hold each edge's weights, as blendRow's do.
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi32(0xFFFFFF);
  for (const std::int16_t* lanes = edgeLanes_.data(); end - e >= 2; e += 2, lanes += 16) {
    const __m128i pixels =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + e[0].first)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + e[1].first)));
    const __m128i lefts = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(3, 1, 2, 0));  // then the rights
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
    const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8));
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(lefts, zero), keep),
                                      _mm_mullo_epi16(_mm_unpackhi_epi8(lefts, zero), take));
    const __m128i blended = _mm_and_si128(_mm_packus_epi16(_mm_srli_epi16(sum, 8), zero), colour);
    out[e[0].at] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(blended));
    out[e[1].at] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(blended, 4)));
  }
#endif
  for (; e != end; ++e) out[e->at] = blendPixels(source[e->first], source[e->first + 1], e->weight);
}

void SharpScaler::reachAlong(const std::vector<Tap>& taps, int from, int before, int& start,
                             int& end) {
  start = end = 0;
  if (from >= before) return;
  // Both ends of the taps only grow along the axis: what reaches the span is one run.
  const int count = static_cast<int>(taps.size());
  while (start < count && taps[static_cast<std::size_t>(start)].second < from) ++start;
  end = start;
  while (end < count && taps[static_cast<std::size_t>(end)].first < before) ++end;
}

PixelArea SharpScaler::reach(const Picture& picture, int width, int height,
                             const PixelArea& changed) {
  plan(picture, width, height);
  PixelArea area;
  reachAlong(columns_, changed.left, changed.right, area.left, area.right);
  reachAlong(rows_, changed.top, changed.bottom, area.top, area.bottom);
  return area.empty() ? PixelArea{} : area;
}

void SharpScaler::plan(const Picture& picture, int width, int height) {
  if (width != width_ || height != height_ || picture.width != sourceWidth_ ||
      picture.height != sourceHeight_) {
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    width_ = width;
    height_ = height;
    taps(sourceWidth_, width_, linear_, columns_);
    runs_.assign(static_cast<std::size_t>(sourceWidth_), 0);
    edges_.clear();
    for (int x = 0; x < width_; ++x) {
      const Tap& t = columns_[static_cast<std::size_t>(x)];
      ++runs_[static_cast<std::size_t>(t.first)];
      if (t.weight != 0) edges_.push_back(Edge{x, t.first, t.weight});
    }
    // For each pair of edges, four lanes of 256 - weight for each, then four of weight.
    edgeLanes_.clear();
    for (std::size_t e = 0; e + 1 < edges_.size(); e += 2) {
      for (const bool take : {false, true}) {
        for (const Edge& edge : {edges_[e], edges_[e + 1]}) {
          const auto lane = static_cast<std::int16_t>(take ? edge.weight : 256 - edge.weight);
          edgeLanes_.insert(edgeLanes_.end(), 4, lane);
        }
      }
    }
    taps(sourceHeight_, height_, linear_, rows_);
    // Room for the stores of scaleRow's last run.
    upper_.resize(static_cast<std::size_t>(width) + 3);
    lower_.resize(static_cast<std::size_t>(width) + 3);
    narrow_.resize(static_cast<std::size_t>(sourceWidth_));
    blended_.resize(static_cast<std::size_t>(width));
  }
}

void SharpScaler::scale(const Picture& picture, int width, int height, std::uint32_t* out,
                        int pitch, const PixelArea& area) {
  plan(picture, width, height);
  const int left = std::max(area.left, 0), right = std::min(area.right, width_);
  if (left >= right) return;
  const auto count = static_cast<std::size_t>(right - left);
  upperRow_ = lowerRow_ = -1;
  const auto sourceRow = [&](int y) {
    return picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * sourceWidth_;
  };
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, height_); ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    // Each source row is scaled across once, when it is first needed.
    if (upperRow_ != t.first) {
      if (lowerRow_ == t.first) {
        upper_.swap(lower_);
        std::swap(upperRow_, lowerRow_);
      } else {
        scaleRow(sourceRow(t.first), upper_.data());
        upperRow_ = t.first;
      }
    }
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (t.weight == 0) {
      std::memcpy(row + left, upper_.data() + left, sizeof(std::uint32_t) * count);
      continue;
    }
    if (repeatsAcross()) {
      // Blending the source rows and then repeating each pixel gives the same pixels
      // as blending the rows already repeated, with a third or less of the blends.
      const int k = width_ / sourceWidth_, from = left / k, before = (right - 1) / k + 1;
      blendRow(sourceRow(t.first) + from, sourceRow(t.second) + from, t.weight,
               narrow_.data() + from, before - from);
      if (left % k == 0 && right % k == 0) {
        repeatPixels(narrow_.data() + from, before - from, k, row + left);
      } else {
        repeatPixels(narrow_.data() + from, before - from, k, blended_.data() + from * k);
        std::memcpy(row + left, blended_.data() + left, sizeof(std::uint32_t) * count);
      }
      continue;
    }
    if (lowerRow_ != t.second) {
      scaleRow(sourceRow(t.second), lower_.data());
      lowerRow_ = t.second;
    }
    blendRow(upper_.data() + left, lower_.data() + left, t.weight, row + left, right - left);
  }
}
