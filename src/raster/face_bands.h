// The faces of a larger page drawn in row bands, each band on a thread of its own.
#pragma once

#include <cstdint>

#include "state/mesh.h"

namespace raster {

// Draws the faces of mesh in the given order, as the run's drawFaces kernel does, in bands row
// bands of the page, each on a thread of its own (runInParts). The bands are cut where
// the faces' estimated work splits evenly; each band picks out the faces that may reach
// its rows, keeping their order, and draws those alone, each row only inside the band:
// every pixel gets the same writes in the same order as on one thread, whatever the
// number of bands and wherever they are cut.
void drawFacesInBands(const Mesh& mesh, const std::int32_t* order, std::int32_t count, int bands);

// The rows a face may draw, for picking the faces of a band: [top, bottom], with one row
// to spare each way; top > bottom for a face that draws nothing.
struct FaceRows {
  std::int16_t top, bottom;
};
// Those of a face with corners at screen y a, b and c on a page of height rows (up to
// 2560): the rows rounded down and held within [-1, height] (NaN taken as -1: a face with
// such a corner draws nothing, wherever it is listed).
FaceRows faceRows(float a, float b, float c, std::int32_t height);

}  // namespace raster
