// The colour registers: each index port starts a run of three-component accesses.
#include "machine/adapter/vga_dac.h"

// Answers the three colour ports from one table of 256 registers, with separate read and write
// positions. An index written to 3C7h or 3C8h restarts that side's component count at red; each
// access to 3C9h then steps through red, green and blue, and after blue the index moves on by
// itself, wrapping from 255 to 0. Written components wait in pending until the third arrives, so a
// port write changes a register only as a whole colour.
VgaDac::VgaDac() {
  // At power-up the registers hold a grey ramp.
  for (int i = 0; i < 256; ++i) {
    // Scales 0..255 to six bits: registers 0 to 3 get 0, registers 252 to 255 get 63.
    const auto level = static_cast<std::uint8_t>(i >> 2);
    registers[i] = {level, level, level};
    writtenInFrame[i] = -1;
    writtenInRetrace[i] = false;
  }
}

std::uint8_t VgaDac::read(std::uint16_t port) {
  switch (port) {
    case 0x3C7:
      return lastIndexWasRead ? 0x03 : 0x00;  // DAC state
    case 0x3C8:
      return writeIndex;
    case 0x3C9: {
      const DacRegister& r = registers[readIndex];
      const std::uint8_t value = readComponent == 0 ? r.red : readComponent == 1 ? r.green : r.blue;
      if (++readComponent == 3) {
        readComponent = 0;
        ++readIndex;
      }
      return value;
    }
    default:
      return 0xFF;
  }
}

void VgaDac::write(std::uint16_t port, std::uint8_t value, const RetraceClock& clock) {
  switch (port) {
    case 0x3C7:
      readIndex = value;
      readComponent = 0;
      lastIndexWasRead = true;
      break;
    case 0x3C8:
      writeIndex = value;
      writeComponent = 0;
      lastIndexWasRead = false;
      break;
    case 0x3C9:
      pending[writeComponent] = value & 0x3F;
      if (++writeComponent == 3) {
        writeComponent = 0;
        registers[writeIndex] = {pending[0], pending[1], pending[2]};
        writtenInFrame[writeIndex] = static_cast<std::int64_t>(clock.frame());
        writtenInRetrace[writeIndex] = clock.inRetrace();
        ++writeIndex;
      }
      break;
    default:
      break;
  }
}
