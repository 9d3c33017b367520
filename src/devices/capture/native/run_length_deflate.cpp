// Deflate with runs only: the tokens, their Huffman codes, and the block written bit by bit.
#include "devices/capture/native/run_length_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {
constexpr int literalSymbols = 286;  // 0-255 bytes, 256 end of block, 257-285 lengths
constexpr int endOfBlock = 256;
constexpr int lengthCodeSymbols = 19;
constexpr int minRun = 3, maxRun = 258;

// The length codes of RFC 1951: the first length of each and its extra bits.
constexpr std::array<int, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

struct RunCode {
  std::uint16_t symbol;
  std::uint8_t extraBits;
  std::uint8_t extra;
};

// The code of every run length from 3 to 258 (258 has a code of its own, 285).
const std::array<RunCode, maxRun + 1>& runCodes() {
  static const std::array<RunCode, maxRun + 1> table = [] {
    std::array<RunCode, maxRun + 1> codes{};
    for (int length = minRun; length <= maxRun; ++length) {
      int i = 28;
      while (lengthBase[static_cast<std::size_t>(i)] > length) --i;
      codes[static_cast<std::size_t>(length)] = {
          static_cast<std::uint16_t>(257 + i),
          static_cast<std::uint8_t>(lengthExtra[static_cast<std::size_t>(i)]),
          static_cast<std::uint8_t>(length - lengthBase[static_cast<std::size_t>(i)])};
    }
    return codes;
  }();
  return table;
}

// How many bytes from data[at] on repeat data[at - 1], at most maxRun: eight at a
// time, the first differing byte found from the lowest set bit of the difference
// (the highest on a big-endian machine).
std::size_t runAt(const std::uint8_t* data, std::size_t at, std::size_t size) {
  const std::uint8_t previous = data[at - 1];
  const std::size_t end = std::min(size, at + maxRun);
  const std::uint64_t repeated = 0x0101010101010101u * previous;
  std::size_t i = at;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    const std::uint64_t differs = word ^ repeated;
    if (differs != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                 : std::countl_zero(differs);
      return i + static_cast<std::size_t>(bit / 8) - at;
    }
  }
  while (i < end && data[i] == previous) ++i;
  return i - at;
}

// Whether the three bytes from data[at] on (at + 4 <= size) all repeat data[at - 1]:
// one load and compare, so the tokenizer branches on a run that can be coded rather
// than on every repeated byte.
bool threeRepeat(const std::uint8_t* data, std::size_t at) {
  std::uint32_t word;
  std::memcpy(&word, data + at, 4);
  const std::uint32_t differs = word ^ (0x01010101u * data[at - 1]);
  const std::uint32_t firstThree =
      std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
  return (differs & firstThree) == 0;
}

// The data as tokens: a byte (0-255) or a run of the byte before (256 + its length),
// counted by token into count, one of four tables in turn (so that a token repeated
// does not wait on its own count); returns where the tokens end.
std::uint16_t* tokenize(const std::uint8_t* data, std::size_t size, std::uint16_t* tokens,
                        std::uint32_t (*count)[256 + maxRun + 1]) {
  std::uint16_t* const first = tokens;
  const auto emit = [&](std::uint16_t token) {
    ++count[(tokens - first) & 3][token];
    *tokens++ = token;
  };
  std::size_t i = 0;
  if (size > 0) emit(data[i++]);
  // Four bytes can be read at i: a run is looked for with one compare.
  while (i + 4 <= size) {
    if (threeRepeat(data, i)) {
      const std::size_t length = runAt(data, i, size);
      emit(static_cast<std::uint16_t>(256 + length));
      i += length;
    } else {
      emit(data[i++]);
    }
  }
  while (i < size) {
    const std::size_t length = data[i] == data[i - 1] ? runAt(data, i, size) : 0;
    if (length >= minRun) {
      emit(static_cast<std::uint16_t>(256 + length));
      i += length;
    } else {
      emit(data[i++]);
    }
  }
  return tokens;
}

// Canonical codes (RFC 1951 3.2.2) from their lengths, bit-reversed for LSB-first output.
void canonicalCodes(const std::uint8_t* lengths, int symbols, std::uint16_t* codes) {
  int count[16] = {};
  for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
  count[0] = 0;
  int next[16] = {};
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int s = 0; s < symbols; ++s) {
    const int length = lengths[s];
    if (length == 0) continue;
    int value = next[length]++, reversed = 0;
    for (int b = 0; b < length; ++b, value >>= 1) reversed = (reversed << 1) | (value & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Bits into bytes, least significant first, into room the caller made: at least 8
// bytes beyond the last byte written.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  // At most 32 bits at a time onto fewer than 32 pending: 64 always hold them.
  void put(std::uint32_t value, int bits) {
    pending_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += bits;
    if (count_ >= 32) spill();
  }
  // Writes the whole bytes and keeps the bits left over.
  void spill() {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_, &pending_, 8);
    } else {
      for (int b = 0; b < 8; ++b) out_[b] = static_cast<std::uint8_t>(pending_ >> (8 * b));
    }
    const int bytes = count_ / 8;  // at most 7: count_ is below 64
    out_ += bytes;
    pending_ >>= 8 * bytes;
    count_ -= 8 * bytes;
  }
  // Pads the last byte with zeros; where the next byte would go.
  std::uint8_t* finish() {
    spill();
    if (count_ > 0) *out_++ = static_cast<std::uint8_t>(pending_);
    count_ = 0;
    pending_ = 0;
    return out_;
  }

 private:
  std::uint8_t* out_;
  std::uint64_t pending_ = 0;
  int count_ = 0;
};

// The code length sequence as code length code tokens (RFC 1951 3.2.7): symbol, then
// the repeat count's extra bits value.
struct LengthToken {
  std::uint8_t symbol;
  std::uint8_t extra;
};

std::vector<LengthToken> lengthTokens(const std::uint8_t* lengths, int count) {
  std::vector<LengthToken> tokens;
  for (int i = 0; i < count;) {
    const std::uint8_t length = lengths[i];
    int repeat = 1;
    while (i + repeat < count && lengths[i + repeat] == length) ++repeat;
    i += repeat;
    if (length == 0) {
      while (repeat >= 11) {
        const int n = std::min(repeat, 138);
        tokens.push_back({18, static_cast<std::uint8_t>(n - 11)});
        repeat -= n;
      }
      if (repeat >= 3) {
        tokens.push_back({17, static_cast<std::uint8_t>(repeat - 3)});
        repeat = 0;
      }
    } else {
      tokens.push_back({length, 0});
      --repeat;
      while (repeat >= 3) {
        const int n = std::min(repeat, 6);
        tokens.push_back({16, static_cast<std::uint8_t>(n - 3)});
        repeat -= n;
      }
    }
    for (; repeat > 0; --repeat) tokens.push_back({length, 0});
  }
  return tokens;
}
}  // namespace

void limitedHuffmanLengths(const std::uint32_t* frequencies, int symbols, int maxBits,
                           std::uint8_t* lengths) {
  std::fill(lengths, lengths + symbols, std::uint8_t{0});
  std::vector<int> used;  // the symbols that occur, least frequent first
  for (int s = 0; s < symbols; ++s)
    if (frequencies[s] > 0) used.push_back(s);
  if (used.empty()) return;
  if (used.size() == 1) {
    lengths[used[0]] = 1;
    return;
  }
  std::stable_sort(used.begin(), used.end(),
                   [&](int a, int b) { return frequencies[a] < frequencies[b]; });
  // Huffman's merge with two queues: the sorted leaves, and the merged nodes, which are
  // made in order of weight.
  const std::size_t n = used.size(), nodes = 2 * n - 1;
  std::vector<std::uint64_t> weight(nodes);
  std::vector<std::size_t> parent(nodes, 0);
  for (std::size_t i = 0; i < n; ++i) weight[i] = frequencies[used[i]];
  std::size_t nextLeaf = 0, nextNode = n;
  const auto lighter = [&](std::size_t made) {
    if (nextLeaf < n && (nextNode >= made || weight[nextLeaf] <= weight[nextNode]))
      return nextLeaf++;
    return nextNode++;
  };
  for (std::size_t made = n; made < nodes; ++made) {
    const std::size_t a = lighter(made), b = lighter(made);
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
  }
  // Depths from the root down: a parent is always made after its children.
  std::vector<int> depth(nodes, 0);
  int countOfLength[64] = {};
  for (std::size_t i = nodes - 1; i-- > 0;) {
    depth[i] = depth[parent[i]] + 1;
    if (i < n) ++countOfLength[std::min(depth[i], 63)];
  }
  // Codes longer than maxBits become maxBits long; then, while the code is
  // over-full, one maxBits code goes and a shorter one is split in two.
  for (int bits = maxBits + 1; bits < 64; ++bits) {
    countOfLength[maxBits] += countOfLength[bits];
    countOfLength[bits] = 0;
  }
  std::uint64_t kraft = 0;  // in units of 2^-maxBits
  for (int bits = 1; bits <= maxBits; ++bits)
    kraft += static_cast<std::uint64_t>(countOfLength[bits]) << (maxBits - bits);
  while (kraft > (std::uint64_t{1} << maxBits)) {
    --countOfLength[maxBits];
    for (int bits = maxBits - 1; bits > 0; --bits) {
      if (countOfLength[bits] > 0) {
        --countOfLength[bits];
        countOfLength[bits + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The least frequent symbols take the longest codes.
  int next = 0;
  for (int bits = maxBits; bits > 0; --bits) {
    for (int k = 0; k < countOfLength[bits]; ++k)
      lengths[used[static_cast<std::size_t>(next++)]] = static_cast<std::uint8_t>(bits);
  }
}

void deflateRuns(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  const auto& runs = runCodes();
  thread_local std::vector<std::uint16_t> tokenBuffer;
  tokenBuffer.resize(size);
  std::uint32_t tokenCount[4][256 + maxRun + 1] = {};
  const std::uint16_t* const tokensEnd = tokenize(data, size, tokenBuffer.data(), tokenCount);
  std::uint32_t frequency[literalSymbols] = {};
  for (int token = 0; token <= 256 + maxRun; ++token) {
    const std::uint32_t n =
        tokenCount[0][token] + tokenCount[1][token] + tokenCount[2][token] + tokenCount[3][token];
    frequency[token < 256 ? token : runs[static_cast<std::size_t>(token - 256)].symbol] += n;
  }
  frequency[endOfBlock] = 1;
  std::uint8_t lengths[literalSymbols];
  limitedHuffmanLengths(frequency, literalSymbols, 15, lengths);
  int literalCount = literalSymbols;
  while (lengths[literalCount - 1] == 0) --literalCount;  // the end of block is always there
  std::uint16_t codes[literalSymbols] = {};
  canonicalCodes(lengths, literalSymbols, codes);
  // Each token's whole code: a byte's; a run's length code, its extra bits and the one
  // distance code, 0 (distance 1), one bit long.
  std::uint32_t tokenCode[256 + maxRun + 1] = {};
  std::uint8_t tokenBits[256 + maxRun + 1] = {};
  for (int byte = 0; byte < 256; ++byte) {
    tokenCode[byte] = codes[byte];
    tokenBits[byte] = lengths[byte];
  }
  for (int length = minRun; length <= maxRun; ++length) {
    const RunCode& run = runs[static_cast<std::size_t>(length)];
    const int bits = lengths[run.symbol];
    tokenCode[256 + length] = codes[run.symbol] | static_cast<std::uint32_t>(run.extra) << bits;
    tokenBits[256 + length] = static_cast<std::uint8_t>(bits + run.extraBits + 1);
  }

  // The literal/length lengths, then the distance length, as one sequence.
  std::uint8_t sequence[literalSymbols + 1];
  std::copy(lengths, lengths + literalCount, sequence);
  sequence[literalCount] = 1;
  const std::vector<LengthToken> tokens = lengthTokens(sequence, literalCount + 1);
  std::uint32_t lengthFrequency[lengthCodeSymbols] = {};
  for (const LengthToken& token : tokens) ++lengthFrequency[token.symbol];
  std::uint8_t lengthLengths[lengthCodeSymbols];
  limitedHuffmanLengths(lengthFrequency, lengthCodeSymbols, 7, lengthLengths);
  std::uint16_t lengthCodes[lengthCodeSymbols] = {};
  canonicalCodes(lengthLengths, lengthCodeSymbols, lengthCodes);
  static constexpr std::uint8_t lengthOrder[lengthCodeSymbols] = {
      16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int orderCount = lengthCodeSymbols;
  while (orderCount > 4 && lengthLengths[lengthOrder[orderCount - 1]] == 0) --orderCount;

  // Room for the worst case: 2 header bytes, the block header (17 bits, 19 3-bit
  // lengths, at most 287 length tokens of 7 + 7 bits: under 600 bytes), every token at
  // its longest (a byte's 15 bits, a run's 15 + 5 + 1), the end, the check, and the 8
  // bytes a spill stores.
  const std::size_t start = out.size();
  const std::size_t tokenTotal = static_cast<std::size_t>(tokensEnd - tokenBuffer.data());
  out.resize(start + 2 + 600 + (tokenTotal * 21 + 7) / 8 + 2 + 4 + 8);
  std::uint8_t* at = out.data() + start;
  *at++ = 0x78;  // deflate, 32 KiB window
  *at++ = 0x01;  // no dictionary, fastest; 0x7801 is a multiple of 31
  BitWriter bits(at);
  bits.put(1, 1);  // the last block
  bits.put(2, 2);  // dynamic Huffman codes
  bits.put(static_cast<std::uint32_t>(literalCount - 257), 5);
  bits.put(0, 5);  // one distance code
  bits.put(static_cast<std::uint32_t>(orderCount - 4), 4);
  for (int i = 0; i < orderCount; ++i) bits.put(lengthLengths[lengthOrder[i]], 3);
  for (const LengthToken& token : tokens) {
    bits.put(lengthCodes[token.symbol], lengthLengths[token.symbol]);
    if (token.symbol == 16) bits.put(token.extra, 2);
    if (token.symbol == 17) bits.put(token.extra, 3);
    if (token.symbol == 18) bits.put(token.extra, 7);
  }
  for (const std::uint16_t* token = tokenBuffer.data(); token != tokensEnd; ++token)
    bits.put(tokenCode[*token], tokenBits[*token]);
  bits.put(codes[endOfBlock], lengths[endOfBlock]);
  at = bits.finish();
  const uLong check = adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(size));
  for (int shift = 24; shift >= 0; shift -= 8) *at++ = static_cast<std::uint8_t>(check >> shift);
  out.resize(static_cast<std::size_t>(at - out.data()));
}
