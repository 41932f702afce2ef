// The eight-wide twin of CrowdWalls::WalkNearWalls, for the many walks near a wall that take
// one substep from open floor.
#include <bit>

#include "platform/engine/simd.h"
#include "platform/kit/crowd_walls.h"

namespace kit {

void CrowdWalls::WalkNearWallsEight(const std::uint32_t* agents, const WalkArrays& a) const {
  using namespace engine::simd;
  const float *fromX = a.x, *fromZ = a.z, *radii = a.r, *mxs = a.mx, *mzs = a.mz, *lens = a.len;
  // Most walks near a wall take one substep from open floor, a circle under a cell's side: the
  // wall push of ResolveWalls over the walled neighbours of the cell, eight agents at once, the
  // same operations in the same order lane by lane. Each push waits on the one before, so two
  // sets of four run side by side. A lane that leaves that case (more substeps, a cell not
  // open, its centre inside a wall) walks the long way instead.
  constexpr int kLanes = 8;
  float x[kLanes], z[kLanes], r[kLanes];
  unsigned simple = 0, pushing = 0;  // the lanes of that case; of them, those whose next pass may push
  for (int l = 0; l < kLanes; ++l) {
    const std::uint32_t i = agents[l];
    r[l] = radii[i];
    const bool one = Substeps(lens[i], r[l]) == 1;
    x[l] = fromX[i] + mxs[i];
    z[l] = fromZ[i] + mzs[i];
    const bool fast = one & (r[l] < 1);
    simple |= static_cast<unsigned>(fast) << l;
    // A lane clear of walls where it lands is done.
    pushing |= static_cast<unsigned>(fast && !ClearOfWalls(x[l], z[l], r[l])) << l;
  }
  unsigned fallback = 0;
  F4 xs[2] = {Load(x), Load(x + 4)}, zs[2] = {Load(z), Load(z + 4)};
  const F4 rs[2] = {Load(r), Load(r + 4)}, r2[2] = {rs[0] * rs[0], rs[1] * rs[1]}, one = Set(1), tiny = Set(kOnTheWall);
  for (int pass = 0; pass < 2 && pushing; ++pass) {
    // Each lane's cell and its walled neighbours; which of those the circle's box reaches.
    for (int h = 0; h < 2; ++h) {
      Store(x + 4 * h, xs[h]);
      Store(z + 4 * h, zs[h]);
    }
    float cols[kLanes], rows[kLanes];
    unsigned walled[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      const MapPlace p = PlaceOnMap(x[l], z[l]);
      const bool open = p.onMap && walk_[p.cell];
      const bool active = (pushing >> l) & 1;
      fallback |= static_cast<unsigned>(active & !open) << l;
      walled[l] = active && open ? wallsAround_[p.cell] : 0u;
      cols[l] = static_cast<float>(p.col);
      rows[l] = static_cast<float>(p.row);
    }
    pushing &= ~fallback;
    // The box's cells run from floor(x - r) to floor(x + r): the neighbour column before the
    // cell's is in it when x - r < col, the one after when col + 1 <= x + r.
    F4 col[2], row[2];
    M4 before[2], after[2], below[2], above[2];
    for (int h = 0; h < 2; ++h) {
      col[h] = Load(cols + 4 * h);
      row[h] = Load(rows + 4 * h);
      before[h] = (xs[h] - rs[h]) < col[h];
      after[h] = (col[h] + one) <= (xs[h] + rs[h]);
      below[h] = (zs[h] - rs[h]) < row[h];
      above[h] = (row[h] + one) <= (zs[h] + rs[h]);
    }
    unsigned any = 0;
    for (unsigned w : walled) any |= w;
    unsigned moved = 0;
    for (unsigned bits = any; bits; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      const F4 dx = Set(static_cast<float>(kStepX[k])), dz = Set(static_cast<float>(kStepZ[k]));
      for (int h = 0; h < 2; ++h) {
        const unsigned* w = walled + 4 * h;
        M4 on = FromBits(static_cast<int>(((w[0] >> k) & 1) | ((w[1] >> k) & 1) << 1 | ((w[2] >> k) & 1) << 2 | ((w[3] >> k) & 1) << 3));
        if (kStepX[k] < 0) on = on & before[h];
        if (kStepX[k] > 0) on = on & after[h];
        if (kStepZ[k] < 0) on = on & below[h];
        if (kStepZ[k] > 0) on = on & above[h];
        const F4 fx = col[h] + dx, fz = row[h] + dz;
        const F4 qx = Min(Max(xs[h], fx), fx + one), qz = Min(Max(zs[h], fz), fz + one);
        const F4 ddx = xs[h] - qx, ddz = zs[h] - qz, d2 = ddx * ddx + ddz * ddz;
        const M4 hit = on & (d2 < r2[h]);
        fallback |= static_cast<unsigned>(Bits(hit & (d2 <= tiny))) << (4 * h);
        moved |= static_cast<unsigned>(Bits(hit)) << (4 * h);
        const F4 d = Sqrt(d2), push = (rs[h] - d) / d;
        const M4 take = hit & (tiny < d2);
        xs[h] = Select(take, xs[h] + ddx * push, xs[h]);
        zs[h] = Select(take, zs[h] + ddz * push, zs[h]);
      }
    }
    pushing &= moved & ~fallback;
  }
  for (int h = 0; h < 2; ++h) {
    Store(x + 4 * h, xs[h]);
    Store(z + 4 * h, zs[h]);
  }
  for (int l = 0; l < kLanes; ++l) {
    const std::uint32_t i = agents[l];
    if (((simple & ~fallback) >> l) & 1) {
      a.nx[i] = x[l];
      a.nz[i] = z[l];
    } else {
      const engine::Vec2 p = WalkNearWalls(fromX[i], fromZ[i], radii[i], mxs[i], mzs[i], lens[i]);
      a.nx[i] = p.x;
      a.nz[i] = p.y;
    }
  }
}

}  // namespace kit
