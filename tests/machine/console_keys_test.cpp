// Console keys: the test queue first, standard input byte by byte, terminal sequences.
#include <gtest/gtest.h>
#include <unistd.h>

#include "devices/keyboard/stdin_keys.h"
#include "machine/console.h"
#include "support/display_fixture.h"
#include "support/run_program.h"

namespace {
// Keys piped in are read one at a time, after any queued by a test; the rest of the
// input stays unread; at the end of the input no key waits and getch gives 0.
TEST(ConsoleKeys, QueuedKeysFirstThenStandardInputByteByByte) {
  const RunResult run = runInChild(
      [] {
        freshDisplay();
        queueConsoleKeys("z");
        std::string keys;
        for (int i = 0; i < 3; ++i) keys += static_cast<char>(getch());  // waits for each
        char rest[16] = {};
        const ssize_t n = read(STDIN_FILENO, rest, sizeof rest - 1);  // what the console left
        std::printf("%s|%s|", keys.c_str(), n > 0 ? rest : "");
        while (kbhit()) getch();
        std::printf("%d%d", kbhit() ? 1 : 0, getch());
      },
      "ab\x1b"
      "cd");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "zab|\x1b"
            "cd|00");
}

TEST(ConsoleKeys, TerminalSequencesBecomeScanCodes) {
  struct Case {
    std::string typed;
    std::string codes;
  };
  const Case cases[] = {
      {"w", "w"},
      {"\x1b", "\x1b"},
      {"\x1b[A", std::string("\0\x48", 2)},
      {"\x1b[1;5B", std::string("\0\x50", 2)},  // with a modifier: still the key
      {"\x1bOP", std::string("\0\x3b", 2)},     // F1
      {"\x1b[15~", std::string("\0\x3f", 2)},   // F5
      {"\x1b[24~", std::string("\0\x86", 2)},   // F12
      {"\x1b[6~", std::string("\0\x51", 2)},    // page down
      // Home, which record mode acts on, in each form terminals send it.
      {"\x1b[H", std::string("\0\x47", 2)},
      {"\x1bOH", std::string("\0\x47", 2)},
      {"\x1b[1~", std::string("\0\x47", 2)},
      {"\x1b[7~", std::string("\0\x47", 2)},
      {"\x1b"
       "d",
       std::string("\0\x20", 2)},  // Alt+D
      {"\x1b\x1b", "\x1b\x1b"},
      {"\x7f", "\b"},
      {"\x1b[Aw\x1b[9~", std::string("\0\x48w", 3)},  // an unknown key is dropped
      {"\x1b[", ""},                                  // cut off
  };
  for (const Case& c : cases)
    EXPECT_EQ(translateTerminalInput(c.typed), c.codes) << testing::PrintToString(c.typed);
}
}  // namespace
