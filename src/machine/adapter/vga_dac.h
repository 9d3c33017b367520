// The VGA colour registers (DAC) and their ports 3C7h, 3C8h and 3C9h.
#pragma once

#include <cstdint>

#include "machine/adapter/retrace_clock.h"

struct DacRegister {
  std::uint8_t red, green, blue;  // 6-bit values
};

struct VgaDac {
  VgaDac();

  // Port access: 3C7h and 3C8h take an index, 3C9h carries red, green and blue.
  std::uint8_t read(std::uint16_t port);
  void write(std::uint16_t port, std::uint8_t value, const RetraceClock& clock);

  DacRegister registers[256];
  // For tests: the frame in which each register was last written (-1: never)
  // and whether a retrace was in progress then.
  std::int64_t writtenInFrame[256];
  bool writtenInRetrace[256];

  std::uint8_t readIndex = 0;
  std::uint8_t writeIndex = 0;
  int readComponent = 0;
  int writeComponent = 0;
  bool lastIndexWasRead = false;
  std::uint8_t pending[3] = {};
};
