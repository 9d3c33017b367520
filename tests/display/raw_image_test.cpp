// Raw images and text palettes: what lands in the buffer, the messages and statuses, RGB565
// packing.
#include "display/raw_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
// Prefill for the destination buffers, so a byte the loader never wrote can be told from one it
// wrote, zeros included. LoadRaw expects this value to survive behind the data, while the palette
// tests expect it to be gone from all 768 bytes.
constexpr std::uint8_t untouched = 0xAB;

// Bytes start 3, 10, 17 and step by 7 modulo 256, so data that lands one place off fails the
// comparison. A shorter pattern is a prefix of a longer one, which lets a truncated read be
// checked against pattern(expectRead).
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

TEST(LoadRaw, FillsWhatTheFileHasUpToTheCount) {
  // expectRead is the smaller of fileSize and count, with a negative count taken as 0: 70000 bytes
  // against a count of 65536 give 65536, and 100 bytes against -5 give 0.
  const struct {
    const char* name;
    std::size_t fileSize;
    std::int32_t count;
    std::size_t expectRead;
  } cases[] = {
      {"exact size", 65536, 65536, 65536},
      {"short file leaves the rest", 1000, 65536, 1000},
      {"longer file's tail ignored", 70000, 65536, 65536},
      {"flare size from a height-map sized file", 65536, 4096, 4096},
      {"empty file", 0, 4096, 0},
      {"zero count", 100, 0, 0},
      {"negative count reads nothing", 100, -5, 0},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.write("image.raw", pattern(c.fileSize)).string();
    // The buffer is one guard region longer than the count.
    std::vector<std::uint8_t> buffer(65536 + 64, untouched);
    loadRaw(path.c_str(), buffer.data(), c.count);
    const std::string expected = pattern(c.expectRead);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + std::ptrdiff_t(c.expectRead)), expected)
        << c.name;
    // Runs on past the count to the end of the buffer, so it covers both the part a short file
    // leaves alone and the guard region. For the 1000 byte file that is 64600 bytes.
    for (std::size_t i = c.expectRead; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], untouched) << c.name << " byte " << i;
    }
  }
}

// The design's message on standard output, without a line end; on standard error the file
// and the system's reason.
TEST(ImageFiles, ErrorsPrintTheirMessageWithoutLineEndAndExit1) {
  TemporaryFolder folder;
  // A folder exists but holds no readable bytes, so it takes the error path with EISDIR, while the
  // name that is never created gives ENOENT.
  std::filesystem::create_directory(folder.path() / "folder");
  const std::string missing = (folder.path() / "missing").string();
  const std::string directory = (folder.path() / "folder").string();
  const std::string missingLine = "quorvane: " + missing + ": " + std::strerror(ENOENT) + "\n";
  const std::string folderLine = "quorvane: " + directory + ": " + std::strerror(EISDIR) + "\n";
  std::uint8_t buffer[4096];
  std::uint8_t palette[768];
  const struct {
    const char* name;
    std::function<void()> load;
    std::string message;
    std::string err;
  } cases[] = {
      {"raw missing", [&] { loadRaw(missing.c_str(), buffer, 4096); },
       "Error opening raw data " + missing + "!", missingLine},
      {"raw is a folder", [&] { loadRaw(directory.c_str(), buffer, 4096); },
       "Error opening raw data " + directory + "!", folderLine},
      {"palette missing", [&] { loadTextPalette(missing.c_str(), palette); },
       "Error opening palette " + missing + "!", missingLine},
      {"palette is a folder", [&] { loadTextPalette(directory.c_str(), palette); },
       "Error opening palette " + directory + "!", folderLine},
  };
  for (const auto& c : cases) {
    // The loaders end the process on an error, so each one runs in a child and the test process
    // survives to check its output and status.
    const RunResult r = runInChild(c.load);
    EXPECT_EQ(r.out, c.message) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
  }
}

TEST(LoadTextPalette, ValuesShiftedRightByTwoInTheLowByte) {
  // Each value is shifted right by two and cut to eight bits: -5 becomes -2, stored as 0xFE, and
  // 1027 becomes 256, stored as 0x00. The oversized number gives 0xFF whether it is clamped to the
  // largest 32-bit integer or kept wide, since the low ten bits are all set either way.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> expected;  // the first entries; every later byte is 0
  } cases[] = {
      {"intensities to 6 bits", "0 3 4\n252 255 0\n", {0, 0, 1, 63, 63, 0}},
      {"any whitespace separates", "\t8\n\n12   16\r\n+20", {2, 3, 4, 5}},
      {"arithmetic shift, low 8 bits kept",
       "-1 -4 -5 1024 1027 99999999999",
       {0xFF, 0xFF, 0xFE, 0x00, 0x00, 0xFF}},
      {"a value that is not a number ends the reading", "4 8 x 12 16", {1, 2, 0, 0, 0}},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.write("colours.pal", c.text).string();
    std::vector<std::uint8_t> palette(768, untouched);
    loadTextPalette(path.c_str(), palette.data());
    for (std::size_t i = 0; i < palette.size(); ++i) {
      // Entries past the listed ones must be 0 and not the prefill, so the loader has to clear
      // what the text does not supply. After the "x", the 12 and 16 are not picked up again.
      const std::uint8_t want = i < c.expected.size() ? c.expected[i] : 0;
      ASSERT_EQ(palette[i], want) << c.name << " byte " << i;
    }
  }
}

TEST(LoadTextPalette, AFullFileFillsAll768Bytes) {
  std::string text;
  for (int i = 0; i < 256; ++i) {
    // The three channels differ in every row even after the shift, so swapped channels fail. Row 1
    // is "1 254 84" and must load as 0, 63, 21.
    text +=
        std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i ^ 0x55) + "\n";
  }
  TemporaryFolder folder;
  const std::string path = folder.write("full.pal", text).string();
  std::vector<std::uint8_t> palette(768, untouched);
  loadTextPalette(path.c_str(), palette.data());
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(palette[3 * i], i >> 2);
    ASSERT_EQ(palette[3 * i + 1], (255 - i) >> 2);
    ASSERT_EQ(palette[3 * i + 2], (i ^ 0x55) >> 2);
  }
}

TEST(LoadRawWithPalette, ALongBaseNameWorks) {
  TemporaryFolder folder;
  // The base carries no extension; the loader appends .raw and .pal itself, giving file names of
  // 204 characters.
  const std::string base = (folder.path() / std::string(200, 'b')).string();
  folder.write(std::string(200, 'b') + ".raw", pattern(65536));
  folder.write(std::string(200, 'b') + ".pal", "252 4 8");
  std::vector<std::uint8_t> image(65536), palette(768, untouched);
  loadRawWithPalette(base.c_str(), image.data(), palette.data());
  EXPECT_TRUE(std::string(image.begin(), image.end()) == pattern(65536));
  EXPECT_EQ(palette[0], 63);
  EXPECT_EQ(palette[1], 1);
  EXPECT_EQ(palette[2], 2);

  // With only the palette gone the raw image still loads, so the error must come from the second
  // step and name the .pal file.
  std::filesystem::remove(base + ".pal");
  const RunResult r =
      runInChild([&] { loadRawWithPalette(base.c_str(), image.data(), palette.data()); });
  EXPECT_EQ(r.out, "Error opening palette " + base + ".pal!");
  EXPECT_EQ(r.status, 1);
}

TEST(Rgb888ToRgb565, DropsTheLowBitsOfEachChannel) {
  // Channels keep 5, 6 and 5 bits: 8, 4, 8 are the smallest values that survive, giving 0x0821,
  // and 7, 3, 7 vanish to 0. The pixel 0x80, 0x40, 0x20 becomes 16, 16, 4, packed as 0x8204.
  const std::uint8_t source[] = {255, 255, 255, 8, 4, 8, 7, 3, 7, 0x80, 0x40, 0x20, 0, 0xFC, 0};
  const RGB565 expected[] = {0xFFFF, 0x0821, 0x0000, 0x8204, 0x07E0};
  RGB565 destination[6] = {1, 1, 1, 1, 1, 0x1234};
  rgb888ToRgb565(source, destination, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(destination[i], expected[i]) << "pixel " << i;
  EXPECT_EQ(destination[5], 0x1234);  // nothing past the count
}
}  // namespace
