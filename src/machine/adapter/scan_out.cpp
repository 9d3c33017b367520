// Converts the displayed page of each pixel format to 8-bit RGB.
#include "machine/adapter/scan_out.h"

void scanOut(const VideoMode& mode, std::span<const std::uint16_t> memory,
             std::uint32_t startOffset, const VgaDac& dac, Picture& picture) {
  picture.width = mode.width;
  picture.height = mode.height;
  const std::size_t count =
      static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height);
  picture.pixels.resize(count);
  std::uint32_t* out = picture.pixels.data();
  // Display memory is 16-bit words; byte formats read it as bytes, which may alias anything.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(memory.data()) + startOffset;
  switch (mode.format) {
    case PixelFormat::rgb565: {
      const std::uint16_t* words =
          memory.data() + startOffset / 2;  // offsets of 16-bit modes are even
      for (std::size_t i = 0; i < count; ++i) out[i] = expandRgb565(words[i]);
      break;
    }
    case PixelFormat::bgr24:
      for (std::size_t i = 0; i < count; ++i, bytes += 3) {
        out[i] = static_cast<std::uint32_t>(bytes[2]) << 16 |
                 static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
      }
      break;
    case PixelFormat::indexed8:
      for (std::size_t i = 0; i < count; ++i) {
        const DacRegister& r = dac.registers[bytes[i]];
        out[i] = expandDac(r.red) << 16 | expandDac(r.green) << 8 | expandDac(r.blue);
      }
      break;
  }
}
