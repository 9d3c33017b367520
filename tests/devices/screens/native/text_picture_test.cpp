// The window's text: glyphs in their cells, and record mode's band under the picture.
#include "devices/screens/native/text_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/screens/native/terminal_text.h"

namespace {
// The rows of one cell of the picture as '#' and '.', top first.
std::vector<std::string> cellRows(const Picture& picture, int row, int column) {
  std::vector<std::string> rows;
  for (int y = 0; y < textCellHeight; ++y) {
    std::string line;
    for (int x = 0; x < textCellWidth; ++x) {
      const auto at = static_cast<std::size_t>((row * textCellHeight + y) * picture.width +
                                               column * textCellWidth + x);
      line += picture.pixels[at] != 0 ? '#' : '.';
    }
    rows.push_back(line);
  }
  return rows;
}

TEST(TextPicture, EachCharacterInItsCell) {
  const Picture picture = textPicture({"Iy", "\x7f"}, 0x00FFFFFF);
  ASSERT_EQ(picture.width, 2 * textCellWidth);
  ASSERT_EQ(picture.height, 2 * textCellHeight);
  const std::vector<std::string> letterI = {"......", ".###..", "..#...", "..#...", "..#...",
                                            "..#...", "..#...", ".###..", "......"};
  EXPECT_EQ(cellRows(picture, 0, 0), letterI);
  // A letter with a tail sits a row lower, its tail in the cell's last row.
  EXPECT_NE(cellRows(picture, 0, 1)[8], "......") << "the tail of y reaches the last row";
  EXPECT_EQ(cellRows(picture, 0, 1)[2], "......");
  // A byte that is not printable ASCII is drawn as '?'; a short line leaves its cells black.
  const Picture question = textPicture({"?"}, 1);
  EXPECT_EQ(cellRows(picture, 1, 0), cellRows(question, 0, 0));
  EXPECT_EQ(cellRows(picture, 1, 1), std::vector<std::string>(textCellHeight, "......"));
  EXPECT_TRUE(textPicture({}, 1).pixels.empty());
}

TEST(TextBand, RecordModesLinesUnderThePicture) {
  const std::string title =
      "quorvane - record - x 0 y -2 z -2.5 roll 0.1 pitch 0.65 yaw 0 - keys 3";
  struct Case {
    std::string title;
    bool help;
    int width, height;
    int scale;
    std::size_t lines;
  };
  const Case cases[] = {
      {title, true, 960, 720, 2, 3},    // the status, then the help on two lines of 80
      {title, false, 960, 720, 2, 1},   // ? hid the help
      {title, true, 1920, 1080, 3, 2},  // at most 3 times: 106 columns, the help on one
      {title, true, 320, 230, 1, 0},    // no room: the picture keeps its rows
      {title, true, 480, 400, 1, 3},    // once, on 79 columns
      {"quorvane - play", true, 960, 720, 2, 0},
  };
  for (const Case& c : cases) {
    const TextBand band = textBand(c.title, c.help, c.width, c.height);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_EQ(band.lines.size(), c.lines);
    EXPECT_EQ(band.lines,
              c.lines == 0 ? std::vector<std::string>{}
                           : terminalTextLines(c.title, c.help,
                                               (c.width - 2 * c.scale) / (textCellWidth * c.scale)))
        << "the terminal's lines at the band's columns";
    if (c.lines == 0) {
      EXPECT_EQ(band.pictureHeight, c.height);
      continue;
    }
    EXPECT_EQ(band.scale, c.scale);
    EXPECT_GE(band.pictureHeight, 200);
    EXPECT_GE(band.y, band.pictureHeight) << "under the picture, never over it";
    EXPECT_LE(band.y + static_cast<int>(c.lines) * textCellHeight * band.scale, c.height);
    for (const std::string& line : band.lines) {
      EXPECT_LE(band.x + static_cast<int>(line.size()) * textCellWidth * band.scale, c.width);
    }
  }
}
}  // namespace
