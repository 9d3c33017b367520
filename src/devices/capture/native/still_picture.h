// A still (screenshot or captured frame) at the size asked for: each pixel a whole block.
#pragma once

#include "devices/picture.h"

// The picture to write for size: picture itself when size is 0x0 or the picture does not
// divide it evenly, else into enlarged, each pixel repeated into a block of
// size.width / width x size.height / height, and a reference to enlarged.
const Picture& stillPicture(const Picture& picture, StillSize size, Picture& enlarged);
