// Enlarging a still by whole blocks: every pixel repeated across, every row repeated down.
#include "devices/capture/native/still_picture.h"

#include <algorithm>
#include <cstddef>

// Widens each source row once, then copies the finished row down. The result refers to one of the
// two arguments, so both must outlive its use.
const Picture& stillPicture(const Picture& picture, StillSize size, Picture& enlarged) {
  // Zero sizes are ruled out before the remainders divide by them; the pixel count keeps the loops
  // inside the source.
  if (size.width <= 0 || size.height <= 0 || picture.width <= 0 || picture.height <= 0 ||
      size.width % picture.width != 0 || size.height % picture.height != 0 ||
      picture.pixels.size() !=
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return picture;
  }
  // From 320x200 to 1600x1200: 5 across, 6 down.
  const int across = size.width / picture.width, down = size.height / picture.height;
  if (across == 1 && down == 1) return picture;
  enlarged.width = size.width;
  enlarged.height = size.height;
  const auto rowPixels = static_cast<std::size_t>(size.width);
  enlarged.pixels.resize(rowPixels * static_cast<std::size_t>(size.height));
  std::uint32_t* out = enlarged.pixels.data();
  const std::uint32_t* in = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y, in += picture.width) {
    std::uint32_t* first = out;
    for (int x = 0; x < picture.width; ++x, out += across) std::fill(out, out + across, in[x]);
    // out already stands past the first row, so 6 down needs 5 copies.
    for (int copy = 1; copy < down; ++copy, out += rowPixels)
      std::copy(first, first + rowPixels, out);
  }
  return enlarged;
}
