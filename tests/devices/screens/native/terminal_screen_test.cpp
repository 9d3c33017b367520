// The terminal screen: its layout, and runs under a pseudo-terminal (picture, keys, restore on a
// signal).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "devices/keyboard/stdin_keys.h"
#include "devices/screens/native/terminal_layout.h"
#include "devices/screens/native/terminal_text.h"
#include "machine/console.h"
#include "machine/screen.h"
#include "state/back_buffer.h"
#include "support/display_fixture.h"
#include "support/run_program.h"
#include "support/small_scene.h"
#include "support/video_reader.h"

namespace {
// The picture fits the rows the text lines leave it, centred there, the text right under it.
TEST(TerminalLayout, LargestCentredFourByThreePictureAboveTheText) {
  struct Case {
    int columns, rows, textRows;
    TerminalLayout expected;
  };
  const Case cases[] = {
      {80, 24, 0, {8, 0, 64, 48, 24, 0}},      // rows limit: 48 half-cell pixels high
      {100, 100, 0, {0, 31, 100, 75, 69, 0}},  // columns limit; 38 rows, centred
      {40, 12, 0, {4, 0, 32, 24, 12, 0}},
      {1, 1, 0, {0, 0, 1, 1, 1, 0}},
      {80, 24, 2, {11, 0, 58, 44, 22, 2}},  // the text takes two rows from the picture
      {80, 24, 1, {9, 0, 61, 46, 23, 1}},
      {100, 100, 2, {0, 30, 100, 75, 68, 2}},  // room to spare: the same size, one row up
      {40, 2, 2, {19, 0, 2, 2, 1, 1}},         // the picture keeps one row
      {40, 1, 2, {19, 0, 2, 2, 1, 0}},         // and a one-row terminal shows no text
  };
  for (const Case& c : cases) {
    const TerminalLayout got = terminalLayout(c.columns, c.rows, c.textRows);
    const TerminalLayout& e = c.expected;
    EXPECT_EQ((std::array<int, 6>{got.left, got.top, got.columns, got.pixelRows, got.textTop,
                                  got.textRows}),
              (std::array<int, 6>{e.left, e.top, e.columns, e.pixelRows, e.textTop, e.textRows}))
        << c.columns << "x" << c.rows << " with " << c.textRows << " text rows";
  }
}

struct PtyOutcome {
  std::string output;
  int status = -1;
  int signal = 0;
  termios settings{};  // the terminal's settings after the run
};

// Runs body in a child on a 40x12 pseudo-terminal; watch sees the output as it
// comes and may type or signal.
PtyOutcome runInPty(const std::function<void()>& body,
                    const std::function<void(pid_t, int, const std::string&)>& watch = {}) {
  winsize size{};
  size.ws_col = 40;
  size.ws_row = 12;
  int master = -1;
  std::fflush(nullptr);
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    resetStdinKeys();  // standard input is the new terminal now
    body();
    std::exit(0);
  }
  PtyOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, 50) > 0) {
      char chunk[4096];
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n <= 0) break;  // the child's side is closed
      outcome.output.append(chunk, static_cast<std::size_t>(n));
    }
    if (watch) watch(pid, master, outcome.output);
  }
  tcgetattr(master, &outcome.settings);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  close(master);
  return outcome;
}

constexpr const char* halfBlock = "\xe2\x96\x80";
constexpr const char* leavePictureScreen = "\x1b[?1049l";

// At a larger scale, on a machine that offers that size's mode, as QUORVANE_RESOLUTION
// sets it up.
void startTerminalScreen(int scale = 1) {
  MachineSettings settings = headlessSettings(std::max(64, videoMemoryBlocksForScale(scale)));
  settings.screen = ScreenChoice::terminal;
  settings.resolutionScale = scale;
  freshDisplay(settings);
  const ScreenSize size = screenSizeOfScale(scale);
  setModeOfSize(size);
  // Page 0: red above, blue below.
  auto* pixels = reinterpret_cast<RGB565*>(pageRing.pages[0]);
  for (int i = 0; i < size.pixels(); ++i) pixels[i] = i < size.pixels() / 2 ? 0xF800 : 0x001F;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

bool keyboardRestored(const termios& t) {
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

TEST(TerminalScreen, DrawsThePictureInHalfBlocksAndRestoresTheTerminal) {
  const PtyOutcome run = runInPty([] {
    startTerminalScreen();
    flipPage200();
    biosSetVideoMode(3);
  });
  EXPECT_EQ(run.status, 0) << run.output;
  const std::size_t enter = run.output.find("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos) << "the picture goes on the alternate screen";
  EXPECT_EQ(count(run.output, halfBlock), 32u * 12u) << "a 32x24-pixel picture on 40x12 cells";
  EXPECT_NE(run.output.find("38;2;255;0;0;48;2;255;0;0m"), std::string::npos) << "red above red";
  EXPECT_NE(run.output.find("38;2;0;0;255;48;2;0;0;255m"), std::string::npos) << "blue above blue";
  EXPECT_GT(run.output.rfind(leavePictureScreen), run.output.rfind(halfBlock))
      << "text mode leaves it";
  EXPECT_TRUE(keyboardRestored(run.settings));
}

// A larger page fills the same cells: the terminal shows the picture of any size.
TEST(TerminalScreen, DrawsALargerPageInTheSameCells) {
  for (const int scale : {2, 8}) {
    const PtyOutcome run = runInPty([scale] {
      startTerminalScreen(scale);
      flipPageOfSize(screenSizeOfScale(scale));
      biosSetVideoMode(3);
    });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(count(run.output, halfBlock), 32u * 12u) << scale << "x on 40x12 cells";
    EXPECT_NE(run.output.find("38;2;255;0;0;48;2;255;0;0m"), std::string::npos) << scale;
    EXPECT_NE(run.output.find("38;2;0;0;255;48;2;0;0;255m"), std::string::npos) << scale;
    EXPECT_TRUE(keyboardRestored(run.settings));
  }
}

// Record mode's title on status lines under the picture and the key help under them, on
// 40 columns wrapped between the title's parts and the pose's pairs (the key count and the
// pose whole) and between the help's groups; the toggle read as a character hides the help
// and the picture takes its rows, while F5, read as 0 and scan code 3Fh ('?'), leaves it.
TEST(TerminalScreen, RecordModeShowsItsTitleAndAKeyHelpTheToggleHides) {
  const std::string title =
      "quorvane - record - x 0.5\ty -2 z -2.5 roll 0.1 pitch 0.65 yaw 0 - keys 3";
  const PtyOutcome run = runInPty([&] {
    startTerminalScreen();
    setScreenTitle(title.c_str());
    for (const std::string_view keys :
         {std::string_view(), std::string_view("\0?", 2), std::string_view("?")}) {
      queueConsoleKeys(keys);
      while (kbhit()) getch();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // past the update interval
      flipPage200();
    }
    biosSetVideoMode(3);
  });
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string status[] = {"quorvane - record - x 0.5?y -2 z -2.5\x1b[K",
                                "roll 0.1 pitch 0.65 yaw 0 - keys 3\x1b[K"};
  const std::string help[] = {"a/d x  e/c y  s/w z  t/b roll  y/h pitch\x1b[K",
                              "j/g yaw  space key  n bump  Home start\x1b[K",
                              "Esc end  ? hide\x1b[K"};
  const auto row = [](int r) { return "\x1b[" + std::to_string(r) + ";1H"; };
  // 40x12: five text rows under the picture with the help, two without it.
  const TerminalLayout withHelp = terminalLayout(40, 12, 5), without = terminalLayout(40, 12, 2);
  ASSERT_EQ(withHelp.textRows, 5);
  for (int line = 0; line < 2; ++line) {
    EXPECT_EQ(count(run.output, row(withHelp.textTop + line + 1) + status[line]), 2u) << line;
    EXPECT_EQ(count(run.output, row(without.textTop + line + 1) + status[line]), 1u) << line;
  }
  for (int line = 0; line < 3; ++line) {
    EXPECT_EQ(count(run.output, row(withHelp.textTop + 3 + line) + help[line]), 2u) << line;
  }
  const auto blocks = [](const TerminalLayout& l) {
    return static_cast<std::size_t>(l.columns) * static_cast<std::size_t>((l.pixelRows + 1) / 2);
  };
  EXPECT_EQ(count(run.output, halfBlock), 2 * blocks(withHelp) + blocks(without));
  EXPECT_EQ(count(run.output, "\x1b[0m\x1b[2J"), 2u)
      << "cleared at the first picture and the new layout";
}

// Each line of the status and the help, at every width from 40 columns up, holds whole
// parts: the key count, each of the pose's six pairs and each key's group.
TEST(TerminalText, WrapsRecordLinesBetweenWholeParts) {
  const std::string title =
      "quorvane - record - x -12.5 y -2.5 z -10.5 roll 0.35 pitch -0.65 yaw -0.15 - keys 123 - "
      "face above, to the left - upper case does nothing (Caps Lock?)";
  const std::vector<std::string> wholes = {
      "keys 123",   "x -12.5",     "y -2.5",    "z -10.5",
      "roll 0.35",  "pitch -0.65", "yaw -0.15", "face above, to the left",
      "Home start", "space key",   "y/h pitch"};
  for (int columns = 40; columns <= 200; ++columns) {
    const std::vector<std::string> lines = terminalTextLines(title, true, columns);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << columns << ": " << line;
      joined += line + "\n";
    }
    for (const std::string& whole : wholes) {
      EXPECT_NE(joined.find(whole), std::string::npos) << columns << ": " << whole << "\n"
                                                       << joined;
    }
  }
  EXPECT_EQ(terminalTextLines(title, false, 400), std::vector<std::string>{title})
      << "one line where it fits";
  EXPECT_TRUE(terminalTextLines("quorvane - play", true, 40).empty());
}

// Every signal whose default ends the process puts the terminal back first and then
// ends it as that signal would have (not by a SIGPIPE the restoring write may raise).
TEST(TerminalScreen, EverySignalThatEndsTheProcessRestoresTheTerminalFirst) {
  const int signals[] = {SIGTERM, SIGINT,  SIGHUP,  SIGUSR1,   SIGUSR2,  SIGALRM,
                         SIGXFSZ, SIGXCPU, SIGPROF, SIGVTALRM, SIGRTMIN, SIGRTMAX};
  for (const int sent : signals) {
    bool signalled = false;
    const PtyOutcome run = runInPty(
        [] {
          startTerminalScreen();
          for (;;) flipPage200();
        },
        [&](pid_t pid, int, const std::string& output) {
          if (!signalled && output.find(halfBlock) != std::string::npos) {
            kill(pid, sent);
            signalled = true;
          }
        });
    EXPECT_EQ(run.signal, sent) << strsignal(sent);
    EXPECT_GT(run.output.rfind(leavePictureScreen), run.output.rfind(halfBlock)) << strsignal(sent);
    EXPECT_NE(run.output.rfind("\x1b[?25h"), std::string::npos)
        << strsignal(sent) << ": the cursor comes back";
    EXPECT_TRUE(keyboardRestored(run.settings)) << strsignal(sent);
  }
}

// Ctrl+C typed in the terminal screen during a video capture of the real executable ends
// the run as a key does: the terminal is put back, the video is complete under its name,
// and the process ends by SIGINT.
TEST(TerminalScreen, CtrlCDuringACaptureCompletesTheVideoAndRestoresTheTerminal) {
  const TemporaryFolder folder;
  writeSmallScene(folder);
  std::string path = "200\n";
  for (int k = 0; k < 200; ++k) path += "0,-2,-2.5\n0.1,0.65,0\n";
  folder.write("data/quorvane.spl", path);
  const std::string video = (folder / "stopped.mp4").string();
  bool typed = false;
  const PtyOutcome run = runInPty(
      [&] {
        if (chdir(folder.path().c_str()) != 0) std::exit(126);
        setenv("QUORVANE_DISPLAY", "terminal", 1);
        setenv("QUORVANE_CAPTURE", video.c_str(), 1);
        execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
        std::exit(127);
      },
      [&](pid_t, int master, const std::string& output) {
        std::error_code error;
        if (!typed && output.find(halfBlock) != std::string::npos &&
            std::filesystem::exists(video + ".part", error)) {
          typed = write(master, "\x03", 1) == 1;
        }
      });
  EXPECT_EQ(run.signal, SIGINT);
  EXPECT_GT(run.output.rfind(leavePictureScreen), run.output.rfind(halfBlock));
  EXPECT_TRUE(keyboardRestored(run.settings));
  EXPECT_FALSE(std::filesystem::exists(video + ".part"));
  std::string why;
  const auto decoded = readVideo(video, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_GT(decoded->frames.size(), 0u);
}

// The picture written into a pipe whose reader has gone: the keyboard is the terminal's
// again when SIGPIPE ends the process.
TEST(TerminalScreen, APictureIntoAClosedPipeEndsBySigpipeWithTheKeyboardRestored) {
  const PtyOutcome run = runInPty([] {
    signal(SIGPIPE, SIG_DFL);
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) std::exit(2);
    close(ends[0]);
    close(ends[1]);
    startTerminalScreen();
    for (;;) flipPage200();
  });
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_TRUE(keyboardRestored(run.settings));
}

// Keys typed on the terminal arrive at once, without echo and without a line end;
// a cursor key's escape sequence is one key, 0 and its scan code.
TEST(TerminalScreen, TypedKeysArriveRawAndTranslated) {
  bool typed = false;
  const PtyOutcome run = runInPty(
      [] {
        startTerminalScreen();
        std::string keys;
        while (keys.find('q') == std::string::npos) {
          flipPage200();
          while (kbhit()) keys += static_cast<char>(getch());
        }
        biosSetVideoMode(3);
        std::exit(keys == std::string("\0\x48wq", 4) ? 0 : 1);
      },
      [&](pid_t, int master, const std::string& output) {
        if (!typed && output.find(halfBlock) != std::string::npos) {
          const char keys[] = "\x1b[Aw";
          if (write(master, keys, sizeof keys - 1) > 0) typed = true;
        } else if (typed && output.size() > 0) {
          static bool quit = false;
          if (!quit && write(master, "q", 1) == 1) quit = true;
        }
      });
  EXPECT_EQ(run.status, 0) << "the keys read were not 0, 48h, w, q";
  EXPECT_EQ(run.output.find('w'), std::string::npos) << "typed keys are not echoed";
}
}  // namespace
