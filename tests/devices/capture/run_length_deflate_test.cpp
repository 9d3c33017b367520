// The run coder: every stream inflates back to its input through zlib, the Huffman codes
// stay complete and within their length limit, and its PNG files read back exactly.
#include "devices/capture/native/run_length_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "devices/capture/native/png_file.h"
#include "support/png_image.h"
#include "support/run_program.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Decodes a whole zlib stream, header and checksum included. The buffer has one byte more than
// expected, so a stream that yields one byte too many comes back longer than the input and fails
// the comparison; a still longer one gives an error in result.
Bytes inflated(const Bytes& stream, std::size_t size, int& result) {
  Bytes out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  result = uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  out.resize(length);
  return out;
}

// The parentheses matter: they ask for count copies, where braces would mean a list of two
// elements.
Bytes repeated(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

// The seed fixes the sequence, so a failure comes back with the same bytes on the next run.
Bytes noise(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Symbol k occurring fib(k) times, no two alike side by side: Huffman codes 24 deep.
Bytes fibonacciSkew() {
  Bytes bytes;
  std::uint32_t a = 1, b = 1;
  std::vector<std::uint32_t> left;
  // left.back() is the a just stored, so b becomes the sum of the last two: 1, 1, 2, 3, 5 and on
  // to 75025, together 196,417 bytes.
  for (int k = 0; k < 25; ++k, a = b, b += left.back()) left.push_back(a);
  for (bool any = true; any;) {
    any = false;
    for (std::size_t k = 0; k < left.size(); ++k) {
      if (left[k] == 0) continue;
      --left[k];
      bytes.push_back(static_cast<std::uint8_t>(k));
      any = true;
    }
  }
  return bytes;
}

TEST(RunLengthDeflate, EveryStreamInflatesToItsInput) {
  struct Case {
    const char* what;
    Bytes data;
  };
  // A deflate copy is 3 to 258 bytes long, hence the lengths on both sides of these. The byte is
  // the length modulo 256: 257 gives 1 and 1000 gives 232. Neighbours in the list still differ, so
  // no two runs join.
  Bytes runs;  // runs of every length around the coder's limits, of changing bytes
  for (int length : {1, 2, 3, 4, 10, 11, 257, 258, 259, 516, 517, 1000})
    runs.insert(runs.end(), static_cast<std::size_t>(length), static_cast<std::uint8_t>(length));
  const Case cases[] = {
      {"nothing", {}},
      {"one byte", {42}},
      {"two bytes alike", {7, 7}},
      {"a long run of zeros", repeated(0, 200000)},
      {"runs of many lengths", runs},
      {"noise: every byte a literal", noise(100000, 1)},
      {"frequencies that would make 24-bit codes", fibonacciSkew()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = {0xAA};  // what the stream is appended to stays
    deflateRuns(c.data.data(), c.data.size(), stream);
    ASSERT_EQ(stream[0], 0xAA);
    // The marker is not part of the stream, and zlib would refuse it as a header.
    stream.erase(stream.begin());
    int result = Z_DATA_ERROR;
    const Bytes back = inflated(stream, c.data.size(), result);
    EXPECT_EQ(result, Z_OK);
    EXPECT_TRUE(back == c.data);
  }
  // Runs cost a few bits: 200,000 zeros take under a kilobyte.
  Bytes zeros;
  // With at most 258 bytes to a copy, 200,000 zeros need about 776 copies, so the limit of 1000
  // bytes leaves roughly ten bits for each.
  const Bytes data = repeated(0, 200000);
  deflateRuns(data.data(), data.size(), zeros);
  EXPECT_LT(zeros.size(), 1000u);
}

TEST(RunLengthDeflate, HuffmanLengthsAreCompleteAndLimited) {
  // With Fibonacci frequencies each merge joins the next symbol to all the smaller ones, so the
  // tree is a chain: 30 symbols would go 29 deep and the first 19 would go 18 deep, both past
  // their limits.
  std::vector<std::uint32_t> fibonacci(30);
  fibonacci[0] = fibonacci[1] = 1;
  for (std::size_t k = 2; k < fibonacci.size(); ++k)
    fibonacci[k] = fibonacci[k - 1] + fibonacci[k - 2];
  struct Case {
    const char* what;
    std::vector<std::uint32_t> frequencies;
    int maxBits;
  };
  const Case cases[] = {
      {"skewed past the limit", fibonacci, 15},
      {"skewed, a short limit",
       std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
      {"with unused symbols", {0, 5, 0, 1, 1, 0, 9}, 15},
      {"two symbols", {0, 3, 0, 0, 8}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> lengths(c.frequencies.size());
    limitedHuffmanLengths(c.frequencies.data(), static_cast<int>(c.frequencies.size()), c.maxBits,
                          lengths.data());
    // The sum of 2^-length is 1 exactly when the code is complete; above 1 it could not be
    // decoded. Frequencies 5, 1, 1, 9 give lengths 2, 3, 3, 1, and 1/4 + 1/8 + 1/8 + 1/2 = 1.
    // Powers of two add without rounding here, so the test for equality is exact.
    double kraft = 0.0;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_EQ(lengths[s] == 0, c.frequencies[s] == 0) << "symbol " << s;
      EXPECT_LE(lengths[s], c.maxBits) << "symbol " << s;
      if (lengths[s] > 0) kraft += 1.0 / static_cast<double>(1u << lengths[s]);
    }
    EXPECT_EQ(kraft, 1.0);
  }
  // Kept out of the table because one code of one bit sums to 1/2, not 1.
  const std::uint32_t one[3] = {0, 4, 0};
  std::uint8_t lengths[3];
  limitedHuffmanLengths(one, 3, 15, lengths);
  EXPECT_EQ(lengths[1], 1) << "a lone symbol still takes one bit";
}

// The PNG writer's files, read back by libpng: every pixel and the pixel aspect, with the run
// coder of the captured frames (level 1) and zlib's coder of the screenshots (level 6).
TEST(RunLengthDeflate, PngFilesReadBackExactly) {
  const TemporaryFolder folder;
  std::mt19937 random(3);
  // The mask sets how varied the pixels are: 0xFFFFFF keeps full noise, 0x010101 leaves each
  // channel 0 or 1, and 0 makes every pixel black.
  const auto picture = [&](int width, int height, std::uint32_t mask) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    for (auto& pixel : p.pixels) pixel = static_cast<std::uint32_t>(random()) & mask;
    return p;
  };
  const Picture pictures[] = {picture(1, 1, 0xFFFFFF), picture(320, 200, 0xFFFFFF),
                              picture(320, 200, 0x010101), picture(7, 300, 0)};
  for (const auto& [p, level] :
       {std::pair{pictures[0], 1}, std::pair{pictures[1], 1}, std::pair{pictures[2], 1},
        std::pair{pictures[3], 1}, std::pair{pictures[1], 6}, std::pair{pictures[3], 6}}) {
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + " level " +
                 std::to_string(level));
    std::vector<std::uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(encodePng(p, PngOptions{level, true}, bytes, why)) << why;
    // Built from the two iterators, the string keeps the zero bytes a PNG file contains.
    const auto path = folder.write("frame.png", std::string(bytes.begin(), bytes.end()));
    const auto image = readPng(path.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, p.width);
    EXPECT_EQ(image->height, p.height);
    EXPECT_TRUE(image->pixels == p.pixels);
    unsigned x = 0, y = 0;
    // For 320x200 the captured frames carry 6 and 5: 320/6 by 200/5 is 53.3 by 40, which is 4:3.
    pixelsPerUnitAt4To3(p.width, p.height, x, y);
    EXPECT_TRUE(image->hasPhys);
    EXPECT_EQ(image->physX, x);
    EXPECT_EQ(image->physY, y);
  }
}
}  // namespace
