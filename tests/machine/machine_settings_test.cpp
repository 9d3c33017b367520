// The machine's settings from the environment, and the choice of screen.
#include "machine/machine_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "devices/capture/native/png_file.h"
#include "devices/screens/screen_choice.h"

namespace {
// The lookup handed to parseMachineSettings reads this map, so each case states its whole
// environment. A name missing from the map comes back as nullopt, while one mapped to "" comes
// back as an empty string; the resolution test below uses both and expects the same default.
std::optional<MachineSettings> parse(const std::map<std::string, std::string>& environment,
                                     std::string& error) {
  return parseMachineSettings(
      [&](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
      },
      error);
}

TEST(MachineSettings, ReadFromTheEnvironment) {
  std::string error;
  const auto defaults = parse({}, error);
  // ASSERT rather than EXPECT, because the lines after it dereference the optional, which is empty
  // when the settings are refused.
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->screen, ScreenChoice::automatic);
  EXPECT_EQ(defaults->videoMemoryBlocks, 64);
  EXPECT_EQ(defaults->captureFolder, "");
  EXPECT_EQ(defaults->picture, PictureMode::sharp);
  EXPECT_EQ(defaults->still.width, 0) << "stills are the frame as it is";

  const auto set = parse({{"QUORVANE_DISPLAY", "terminal"},
                          {"QUORVANE_VIDEO_MEMORY", "6"},
                          {"QUORVANE_CAPTURE", "out"}},
                         error);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->screen, ScreenChoice::terminal);
  EXPECT_EQ(set->videoMemoryBlocks, 6);
  EXPECT_EQ(set->captureFolder, "out");
  for (const auto& [name, mode] :
       std::map<std::string, PictureMode>{{"sharp", PictureMode::sharp},
                                          {"pixel", PictureMode::pixel},
                                          {"square", PictureMode::square},
                                          {"smooth", PictureMode::smooth}}) {
    const auto picked = parse({{"QUORVANE_PICTURE", name}}, error);
    ASSERT_TRUE(picked) << name;
    EXPECT_EQ(picked->picture, mode) << name;
  }
  // Height is checked as three quarters of the width: 1600 * 3 / 4 = 1200 and 6400 * 3 / 4 = 4800.
  // "320x200" is accepted but gives width 0, the same as leaving the variable unset, so its
  // expected height is 0 too.
  for (const auto& [text, width] :
       std::map<std::string, int>{{"320x200", 0}, {"1600x1200", 1600}, {"6400x4800", 6400}}) {
    const auto picked = parse({{"QUORVANE_STILL_SIZE", text}}, error);
    ASSERT_TRUE(picked) << text;
    EXPECT_EQ(picked->still.width, width) << text;
    EXPECT_EQ(picked->still.height, width * 3 / 4) << text;
  }

  for (const auto& [name, value] :
       std::map<std::string, std::string>{{"QUORVANE_DISPLAY", "sdl"},
                                          {"QUORVANE_VIDEO_MEMORY", "257"},
                                          {"QUORVANE_VIDEO_MEMORY", "-1"}}) {
    // The string is shared by every parse in this test, so it is emptied first; otherwise a
    // message left by an earlier case could satisfy the search for the name.
    error.clear();
    EXPECT_FALSE(parse({{name, value}}, error)) << name << "=" << value;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  // "6" is accepted above, so this shows that the whole text must be a number, not just its
  // beginning.
  EXPECT_FALSE(parse({{"QUORVANE_VIDEO_MEMORY", "6x"}}, error));
  // Values are matched exactly: "Pixel" fails on its capital and "1600x1200 " on its trailing
  // space, though "pixel" and "1600x1200" pass above. 8000x6000 does have the 4:3 shape, since
  // 8000 * 3 / 4 = 6000, so only its size rules it out.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"QUORVANE_PICTURE", "crisp"},
           {"QUORVANE_PICTURE", "Pixel"},
           {"QUORVANE_STILL_SIZE", "1920x1080"},  // not whole blocks of the 4:3 shape
           {"QUORVANE_STILL_SIZE", "8000x6000"},  // beyond the largest
           {"QUORVANE_STILL_SIZE", "1600x1200 "},
           {"QUORVANE_STILL_SIZE", "5x6"}}) {
    error.clear();
    EXPECT_FALSE(parse({{name, value}}, error)) << name << "=" << value;
    EXPECT_NE(error.find(name + " must be "), std::string::npos) << error;
    // The value is expected in quotes, exactly as given, which makes a stray space visible in the
    // message.
    EXPECT_NE(error.find("\"" + value + "\""), std::string::npos) << error;
  }
}

// QUORVANE_RESOLUTION picks the scale; unless QUORVANE_VIDEO_MEMORY says otherwise, the
// adapter then has the memory three pages of that size take.
TEST(MachineSettings, ResolutionWithTheMemoryItsPagesNeed) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> vars;
    int scale, blocks;
  };
  // A block is 65,536 bytes and a part of one counts as a whole: 6,144,000 / 65,536 = 93.75 gives
  // 94, while 24,576,000 is exactly 375. The default 64 is a floor, as 2x would need only 24. In
  // the last case the explicit 200 wins although it is less than the three pages take.
  const Case cases[] = {
      {{}, 1, 64},
      {{{"QUORVANE_RESOLUTION", "1x"}}, 1, 64},
      {{{"QUORVANE_RESOLUTION", ""}}, 1, 64},
      {{{"QUORVANE_RESOLUTION", "2x"}}, 2, 64},   // 1,536,000 bytes fit the default
      {{{"QUORVANE_RESOLUTION", "4x"}}, 4, 94},   // 6,144,000 bytes
      {{{"QUORVANE_RESOLUTION", "8x"}}, 8, 375},  // 24,576,000 bytes
      {{{"QUORVANE_RESOLUTION", "8x"}, {"QUORVANE_VIDEO_MEMORY", "200"}}, 8, 200},
  };
  for (const Case& c : cases) {
    std::string error;
    std::map<std::string, std::string> vars(c.vars.begin(), c.vars.end());
    const auto settings = parse(vars, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->resolutionScale, c.scale) << c.scale;
    EXPECT_EQ(settings->videoMemoryBlocks, c.blocks) << c.scale;
  }
  // Near misses of the accepted spellings: a scale between or beyond the listed ones, a capital X,
  // a size in pixels and a leading space.
  for (const char* value : {"3x", "2X", "16x", "640x400", " 2x"}) {
    std::string error;
    EXPECT_FALSE(parse({{"QUORVANE_RESOLUTION", value}}, error)) << value;
    // The whole message is compared, so a new scale or a change of wording must be made here as
    // well.
    EXPECT_EQ(error,
              "QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"" + std::string(value) + "\"");
  }
}

// Only the automatic choice looks at what is available. An explicit request is returned unchanged,
// even a window with no display.
TEST(ScreenChoice, WindowThenTerminalThenNone) {
  struct Case {
    ScreenChoice requested;
    bool display, terminal;
    ScreenChoice chosen;
  };
  const Case cases[] = {
      {ScreenChoice::automatic, true, true, ScreenChoice::window},
      {ScreenChoice::automatic, false, true, ScreenChoice::terminal},
      {ScreenChoice::automatic, false, false, ScreenChoice::none},
      {ScreenChoice::none, true, true, ScreenChoice::none},
      {ScreenChoice::window, false, false, ScreenChoice::window},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstScreenChoice(c.requested, c.display, c.terminal), c.chosen)
        << static_cast<int>(c.requested) << c.display << c.terminal;
  }
  // After a window has failed the choice is the terminal or nothing, depending on the flag; the
  // window is not chosen again.
  EXPECT_EQ(screenAfterWindowFailure(true), ScreenChoice::terminal);
  EXPECT_EQ(screenAfterWindowFailure(false), ScreenChoice::none);
}

TEST(PngFile, PixelAspectForAFourByThreeShowing) {
  unsigned x = 0, y = 0;
  // A 320x200 page shown at 4:3 has pixels 4/320 wide and 3/200 high. Height over width is (3 *
  // 320) / (4 * 200) = 960 / 800, in lowest terms 6 to 5. More pixels fit a unit across than down
  // because each is taller than wide. At 640x480 the same sum gives 1920 / 1920, so square pixels.
  pixelsPerUnitAt4To3(320, 200, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(6u, 5u)) << "pixels 1.2 times taller than wide";
  pixelsPerUnitAt4To3(640, 480, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1u, 1u));
}
}  // namespace
