// The picture modes' layouts: the 4:3 letterbox, or whole-number blocks centred.
#include "devices/screens/native/picture_layout.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "devices/screens/native/letterbox.h"

namespace {
// height:width of a block b against the exact shape across:down, as a difference of
// cross products: |down x b.width - across x b.height| / (across x b.width) is the
// distance of the two ratios, kept in integers.
std::int64_t shapeError(Block b, int across, int down) {
  return std::abs(std::int64_t{down} * b.width - std::int64_t{across} * b.height);
}

// Whether b is the better choice over best with the rule "largest, then nearest in shape"
// (nearestFirst false) or "nearest in shape, then largest".
bool better(Block b, Block best, int across, int down, bool nearestFirst) {
  if (best.width == 0) return true;
  const std::int64_t area = std::int64_t{b.width} * b.height;
  const std::int64_t bestArea = std::int64_t{best.width} * best.height;
  // Compare shape errors as fractions e / (across x width), by cross-multiplying.
  const std::int64_t error = shapeError(b, across, down) * best.width;
  const std::int64_t bestError = shapeError(best, across, down) * b.width;
  if (nearestFirst) return error != bestError ? error < bestError : area > bestArea;
  return area != bestArea ? area > bestArea : error < bestError;
}

PictureLayout centred(int width, int height, int pictureWidth, int pictureHeight) {
  PictureLayout layout;
  layout.width = pictureWidth;
  layout.height = pictureHeight;
  layout.x = (width - pictureWidth) / 2;
  layout.y = (height - pictureHeight) / 2;
  return layout;
}
}  // namespace

Block pixelBlock(int width, int height, int sourceWidth, int sourceHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0) return {};
  const int most = std::min(width / sourceWidth, 0x7FFF),
            mostDown = std::min(height / sourceHeight, 0x7FFF);
  if (most < 1 || mostDown < 1) return {};
  // The block that makes the picture 4:3: across x sourceWidth : down x sourceHeight = 4 : 3.
  const std::int64_t wide = 4 * std::int64_t{sourceHeight}, tall = 3 * std::int64_t{sourceWidth};
  const std::int64_t common = std::gcd(wide, tall);
  const auto across = static_cast<int>(std::min<std::int64_t>(wide / common, 0x7FFF));
  const auto down = static_cast<int>(std::min<std::int64_t>(tall / common, 0x7FFF));
  const int multiple = std::min(most / across, mostDown / down);
  if (multiple >= 1) return Block{across * multiple, down * multiple};
  Block close, nearest;
  for (int w = 1; w <= most; ++w) {
    for (int h = 1; h <= mostDown; ++h) {
      const Block b{w, h};
      // Within 0.05: |h/w - down/across| <= 1/20.
      if (20 * shapeError(b, across, down) <= std::int64_t{across} * w &&
          better(b, close, across, down, false)) {
        close = b;
      }
      if (better(b, nearest, across, down, true)) nearest = b;
    }
  }
  return close.width != 0 ? close : nearest;
}

PictureLayout pictureLayout(PictureMode mode, int width, int height, int sourceWidth,
                            int sourceHeight) {
  Block block;
  if (mode == PictureMode::pixel) {
    block = pixelBlock(width, height, sourceWidth, sourceHeight);
  } else if (mode == PictureMode::square && sourceWidth > 0 && sourceHeight > 0) {
    const int k = std::min(width / sourceWidth, height / sourceHeight);
    block = Block{k, k};
  }
  if (block.width >= 1 && block.height >= 1) {
    PictureLayout layout =
        centred(width, height, block.width * sourceWidth, block.height * sourceHeight);
    layout.scaling = Scaling::blocks;
    layout.blockWidth = block.width;
    layout.blockHeight = block.height;
    return layout;
  }
  const Letterbox box = letterbox(width, height);
  PictureLayout layout;
  layout.x = box.x;
  layout.y = box.y;
  layout.width = box.width;
  layout.height = box.height;
  layout.scaling = mode == PictureMode::smooth ? Scaling::linear : Scaling::sharp;
  return layout;
}
