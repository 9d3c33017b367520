// The rows of a planned inside triangle drawn span by span, top to bottom: the scalar reference.
#pragma once

#include <cstdint>

#include "raster/face_loop.h"
#include "raster/fixed_point.h"
#include "raster/triangle_plan.h"
#include "state/back_buffer.h"
#include "state/screen_size.h"

namespace raster {

// The state of both chains as the rows go down.
struct Walk {
  RGB565* line;  // the current row of the page
  Fixed forwardX, backwardX, u, v;
  Fixed gu, gv;
  const RGB565* texture;
  std::int32_t row;  // the page row of line
  RowBand band;      // the rows drawn; the others are stepped over

  // count spans, the chains stepped after each. The chains' x stay between
  // their edges' end corners, that is inside columns 1..318, so no span needs
  // clamping to the page, and a whole pixel is x >> 16 (x is positive).
  void rows(std::int32_t count, Fixed forwardDx, Fixed backwardDx, Fixed du, Fixed dv) {
    const std::uint32_t stepS = static_cast<std::uint32_t>(gu),
                        stepT = static_cast<std::uint32_t>(gv);
    RGB565 spare[1];
    for (; count > 0; --count, ++row) {
      if (!band.holds(row)) {
        line += screenSize.width;
        forwardX = wrapAdd(forwardX, forwardDx);
        backwardX = wrapAdd(backwardX, backwardDx);
        u = wrapAdd(u, du);
        v = wrapAdd(v, dv);
        continue;
      }
      const std::int32_t pf = static_cast<std::int32_t>(static_cast<std::uint32_t>(forwardX) >> 16);
      const std::int32_t pb =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(backwardX) >> 16);
      // From the smaller whole x up to before the larger; column c shows
      // s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv.
      const std::int32_t first = pf < pb ? pf : pb;
      const std::int32_t length = (pf < pb ? pb : pf) - first;
      const std::uint32_t startStep = static_cast<std::uint32_t>(first - pf + 1);
      std::uint32_t s = static_cast<std::uint32_t>(u) + startStep * stepS;
      std::uint32_t t = static_cast<std::uint32_t>(v) + startStep * stepT;
      RGB565* pixel = line + first;
      // Most spans are a pixel or two: those two are stored without a branch,
      // a pixel beyond the span into a spare word instead.
      *pick(length > 0, pixel, spare) = texture[raster::texelIndex(s, t)];
      *pick(length > 1, pixel + 1, spare) = texture[raster::texelIndex(s + stepS, t + stepT)];
      s += 2 * stepS;
      t += 2 * stepT;
      for (std::int32_t c = 2; c < length; ++c) {
        pixel[c] = texture[raster::texelIndex(s, t)];
        s += stepS;
        t += stepT;
      }
      line += screenSize.width;
      forwardX = wrapAdd(forwardX, forwardDx);
      backwardX = wrapAdd(backwardX, backwardDx);
      u = wrapAdd(u, du);
      v = wrapAdd(v, dv);
    }
  }
};
// Draws the rows of the plan, top to bottom.
inline void walkPlannedRows(const TrianglePlan& plan, RGB565* page, const RGB565* texture) {
  const Fixed(&start)[2][4] = plan.start;
  const Fixed(&step)[2][4] = plan.step;
  // The first row of a first stretch has both chains at T's x: an empty span,
  // passed over by starting one row down.
  const std::int32_t skip = plan.firstRows > 0;
  const auto at = [&](int chain) {
    return wrapAdd(start[0][chain], wrapMul(skip, step[0][chain]));
  };
  Walk walk{page + (plan.top + skip) * screenSize.width,
            at(TrianglePlan::forwardX),
            at(TrianglePlan::backwardX),
            at(TrianglePlan::u),
            at(TrianglePlan::v),
            plan.gu,
            plan.gv,
            texture,
            plan.top + skip,
            rowBand};
  walk.rows(plan.firstRows - skip, step[0][0], step[0][1], step[0][2], step[0][3]);
  walk.forwardX = start[1][TrianglePlan::forwardX];
  walk.backwardX = start[1][TrianglePlan::backwardX];
  walk.u = start[1][TrianglePlan::u];
  walk.v = start[1][TrianglePlan::v];
  walk.rows(plan.rows - plan.firstRows, step[1][0], step[1][1], step[1][2], step[1][3]);
}

}  // namespace raster
