/*
 * Turns a horde map's cell grid and theme into the ground picture the window draws. BakeMap has a
 * Baker paint floor and walls on two software surfaces, and BakeLayer joins them into one clean
 * surface cut into tiles. Prepare runs that on a worker and leaves the result in `pending_`;
 * DrawFloor uploads the tiles in view and swaps it in for `layer_`. StampDecals paints blood and
 * the like into uploaded tiles and redraws faded ones from the clean surface. Prepare must come
 * first, since it sets the renderer the others use. Picture bakes a small preview on the calling
 * thread.
 */
#include "frontend/sdl/map_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/background.h"
#include "platform/engine/hash.h"
#include "platform/engine/os.h"
#include "platform/kit/map_grid.h"
#include "rules/profile/map_table.h"

namespace frontend {

namespace {

using kit::Cell;

// A cell's noise: the cell and the salt, which tells apart the features drawn from it.
std::uint32_t Hash2(int a, int b, std::uint32_t salt = 0) {
  // The casts to 32 bits keep a negative number from spreading its sign over the other half: (2,
  // 3) packs to 0x0000000200000003, and (3, 2) to a different value.
  const std::uint64_t cell = (std::uint64_t{static_cast<std::uint32_t>(a)} << 32) | static_cast<std::uint32_t>(b);
  return engine::Hash32(engine::HashCombine(salt, cell));
}
// Takes the low 16 bits as a number from 0 up to, but not including, 1. Callers shift one hash to
// get several numbers from it; a shift of up to 16 still leaves 16 full bits, and a larger one
// would shrink the range. Shifts less than 16 apart share bits, so such numbers are related, which
// is good enough for scattered details.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFF) / 65536.0f; }

// A barrel cell is floor to look at: the barrel object standing on it draws itself and may go.
bool Solid(Cell c) { return c == Cell::Wall || c == Cell::Obstacle || c == Cell::Tree; }

// How much of a cell's light its solid takes, for the soft shadows.
float Occupancy(Cell c) {
  switch (c) {
    case Cell::Wall: return 1.0f;
    case Cell::Obstacle: return 0.75f;
    case Cell::Tree: return 0.85f;
    default: return 0.0f;
  }
}

// Paints one layer of the map through `gfx`, in pixels of the baked surface with row 0 at the
// north edge. It only borrows the grid, theme and Gfx, so they must outlive it. Shapes are mostly
// sized as fractions of a cell, and their places come from the cell's hash, so a bake at another
// scale puts the same crack in the same place.
struct Baker {
  const kit::GridData& g;
  const MapTheme& t;
  int ppc;
  Gfx& gfx;

  // `f` is a fraction of the cell: X(3, 0.5f) at 16 pixels a cell is 56, the middle of column 3.
  float X(int col, float f = 0) const { return (static_cast<float>(col) + f) * static_cast<float>(ppc); }
  float Y(int row, float f = 0) const { return (static_cast<float>(row) + f) * static_cast<float>(ppc); }
  float PpcF() const { return static_cast<float>(ppc); }
  // Cells off the map read as wall, so neighbour tests need no bounds check. It also means that a
  // wall on the border shows no edge or south face outwards, and water there gets a shore.
  Cell At(int c, int r) const { return g.InBounds(c, r) ? g.At(c, r) : Cell::Wall; }
  bool Is(int c, int r, Cell k) const { return At(c, r) == k; }

  // ---- floor layer
  void Floor() {
    // Every cell's ground first, then the details, so that a detail crossing into the next cell
    // is not painted over.
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c) FloorBase(c, r);
    // Under 8 pixels a cell the floor stays flat colour, without the spawn and shop marks either.
    // Picture's bakes at 4 take this way out.
    if (ppc < 8) return;
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c) FloorCell(c, r);
    // The marks need a pass of their own after all the details: a shop's zone covers 5 x 5 cells
    // and a spawn's glow reaches 1.4 cells from its centre, so cells painted later would cover
    // parts of them.
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c) {
        Cell k = g.At(c, r);
        if (k == Cell::Spawn) SpawnMark(c, r);
        if (k == Cell::Shop) ShopZone(c, r);
      }
  }

  void FloorBase(int c, int r) {
    const Cell k = g.At(c, r);
    // Wall, prop and tree cells get the plain floor colour too, because the walls layer leaves
    // gaps there: the margin round a prop and the ground past a crown's edge.
    Rgba base = Hex(k == Cell::Water ? t.liquid1 : k == Cell::Floor2 ? t.floor2 : t.floor);
    // Laid floors (tiles, planks, slabs) vary slab by slab; natural ground and water only by grain.
    if (k != Cell::Water &&
        (t.floorStyle == FloorStyle::Tiles || t.floorStyle == FloorStyle::Planks || t.floorStyle == FloorStyle::Concrete))
      base = Shade(base, 0.96f + 0.08f * Unit(Hash2(c, r, 1)));
    gfx.FillRect(X(c), Y(r), PpcF(), PpcF(), base);
  }

  void FloorCell(int c, int r) {
    // Details go over FloorBase's colour and `second` picks the marked variant of a style. The
    // salt is the one FloorBase uses for its slab shade, so the two share a hash. Water leaves
    // early, whatever the floor style.
    Cell k = g.At(c, r);
    const float x = X(c), y = Y(r), p = PpcF();
    std::uint32_t h = Hash2(c, r, 1);
    if (k == Cell::Water) {
      Liquid(c, r);
      return;
    }
    bool second = k == Cell::Floor2;
    auto dark = [&](float a) { return Rgba{0, 0, 0, static_cast<std::uint8_t>(a * 255)}; };
    switch (t.floorStyle) {
      case FloorStyle::Asphalt:
        if (second) {
          // Road paint and kerbs: a light dash along the middle of a marked cell.
          gfx.FillRect(x + p * 0.2f, y + p * 0.45f, p * 0.6f, p * 0.1f, Hex(0xD8D0A0, 140));
        } else if (Unit(h >> 8) < 0.08f) {
          // The crack runs from the cell's top edge to its bottom edge. The floor of one pixel
          // matters at most scales: 4% of a 16-pixel cell would be 0.64 pixels wide.
          gfx.Line(x + p * Unit(h >> 4), y, x + p * Unit(h >> 12), y + p, std::max(1.0f, p * 0.04f), dark(0.35f));
        }
        break;
      case FloorStyle::Concrete:
        // Joints fall on even columns and rows only, so one slab spans 2 x 2 cells.
        if (c % 2 == 0) gfx.FillRect(x, y, 1, p, dark(0.18f));
        if (r % 2 == 0) gfx.FillRect(x, y, p, 1, dark(0.18f));
        if (second) {
          // Slanted stripes 0.18 of a cell wide with gaps as wide. The third one's top ends at 2 *
          // 0.36 + 0.36 = 1.08, leaning a little into the next cell, which is why the ground of
          // every cell is laid before any detail.
          for (int i = 0; i < 3; ++i)
            gfx.FillQuad({x + p * (i * 0.36f), y + p}, {x + p * (i * 0.36f + 0.18f), y + p}, {x + p * (i * 0.36f + 0.36f), y},
                         {x + p * (i * 0.36f + 0.18f), y}, Hex(0x1A1A1A, 150));
        } else if (Unit(h >> 6) < 0.1f) {
          gfx.FillRadial(x + p * 0.5f, y + p * 0.5f, p * (0.4f + 0.5f * Unit(h >> 3)), dark(0.2f), dark(0));
        }
        break;
      case FloorStyle::Sand:
        for (int i = 0; i < 2; ++i) {
          float yy = y + p * (0.25f + 0.5f * static_cast<float>(i)) + p * 0.1f * Unit(h >> (i * 5));
          gfx.FillArc(x + p * 0.5f, yy + p * 0.6f, p * 0.55f, p * 0.6f, -2.5f, 1.9f, Hex(0xFFF0D0, 40));
        }
        break;
      case FloorStyle::Grass:
        if (second) {
          for (int i = 0; i < 3; ++i)
            gfx.FillCircle(x + p * Unit(h >> (i * 4)), y + p * Unit(h >> (i * 4 + 2)), p * 0.06f, Hex(0x9A8A6A, 180));
        } else {
          for (int i = 0; i < 4; ++i) {
            // The last blade shifts by 3 * 3 + 7 = 16, the most that still leaves Unit its full 16
            // bits. A longer row of blades would need smaller steps.
            float u = Unit(h >> (i * 3)), v = Unit(h >> (i * 3 + 7));
            gfx.Line(x + p * u, y + p * v, x + p * (u + 0.05f), y + p * (v - 0.16f), std::max(1.0f, p * 0.04f),
                     i % 2 ? Hex(0x7AA050, 120) : Hex(0x1E3A14, 110));
          }
        }
        break;
      case FloorStyle::Tiles:
        gfx.FillRect(x, y, 1, p, dark(0.22f));
        gfx.FillRect(x, y, p, 1, dark(0.22f));
        gfx.FillRect(x + p * 0.5f, y, 1, p, dark(0.1f));
        gfx.FillRect(x, y + p * 0.5f, p, 1, dark(0.1f));
        break;
      case FloorStyle::Planks:
        if (second) {
          if (c % 2 == 0) gfx.FillRect(x, y, 1, p, dark(0.18f));
          if (r % 2 == 0) gfx.FillRect(x, y, p, 1, dark(0.18f));
        } else {
          // Four boards a cell, with a gap line at the top of each. The line after it adds one
          // board end: h % 4 picks the board and Unit(h) the place, so h % 4 = 2 puts it in the
          // third board, from 0.5 to 0.75 of the cell, and 0.2 to 0.8 of the way across.
          for (int i = 0; i < 4; ++i) gfx.FillRect(x, y + p * 0.25f * static_cast<float>(i), p, std::max(1.0f, p * 0.03f), dark(0.35f));
          gfx.FillRect(x + p * (0.2f + 0.6f * Unit(h)), y + p * 0.25f * static_cast<float>(h % 4), 1, p * 0.25f, dark(0.35f));
        }
        break;
      case FloorStyle::Dirt:
        for (int i = 0; i < 3; ++i)
          gfx.FillCircle(x + p * Unit(h >> (i * 5)), y + p * Unit(h >> (i * 5 + 3)), p * (0.03f + 0.04f * Unit(h >> i)),
                         i % 2 ? Hex(0x5A4630, 160) : Hex(0xB89A70, 120));
        if (second && r % 3 == 0) gfx.FillRect(x, y + p * 0.5f, p, p * 0.06f, Hex(0xE8E0D0, 90));
        break;
      case FloorStyle::Ash:
        if (second || Unit(h >> 9) < 0.12f) {
          gfx.Line(x + p * Unit(h >> 2), y + p * Unit(h >> 5), x + p * Unit(h >> 8), y + p * Unit(h >> 11),
                   std::max(1.0f, p * 0.05f), Hex(0xFF5A1A, second ? 150 : 90));
        }
        break;
    }
  }

  void Liquid(int c, int r) {
    const float x = X(c), y = Y(r), p = PpcF();
    std::uint32_t h = Hash2(c, r, 5);
    Rgba b = Hex(t.liquid2);
    if (t.liquid == LiquidStyle::Lava) {
      gfx.FillRadial(x + p * Unit(h >> 3), y + p * Unit(h >> 7), p * 0.7f, WithAlpha(b, 0.8f), WithAlpha(b, 0));
      if (Unit(h >> 11) < 0.4f) gfx.FillCircle(x + p * Unit(h >> 13), y + p * Unit(h >> 2), p * 0.18f, Hex(0x3A0E06, 200));
    } else {
      for (int i = 0; i < 2; ++i) {
        float u = Unit(h >> (i * 6)), v = Unit(h >> (i * 6 + 3));
        gfx.FillArc(x + p * u, y + p * v + p * 0.4f, p * 0.3f, p * 0.36f, -2.3f, 1.5f, WithAlpha(b, 0.35f));
      }
    }
    // The shore: foam on water, a glowing rim on lava, a dark lip on oil.
    Rgba rim = t.liquid == LiquidStyle::Lava ? Hex(0xFFE070, 220) : t.liquid == LiquidStyle::Oil ? Hex(0x000000, 160) : Hex(0xE8F4F8, 150);
    const float w = std::max(1.0f, p * 0.12f);
    // A side gets a shore only where its neighbour isn't water, so adjoining cells merge into one
    // pool. The rim is strongest at the outer side and fades inwards, hence the swapped colours on
    // the south and east sides.
    if (!Is(c, r - 1, Cell::Water)) gfx.FillGradientRect(x, y, p, w, rim, WithAlpha(rim, 0));
    if (!Is(c, r + 1, Cell::Water)) gfx.FillGradientRect(x, y + p - w, p, w, WithAlpha(rim, 0), rim);
    if (!Is(c - 1, r, Cell::Water)) gfx.FillHorizontalGradient(x, y, w, p, rim, WithAlpha(rim, 0));
    if (!Is(c + 1, r, Cell::Water)) gfx.FillHorizontalGradient(x + p - w, y, w, p, WithAlpha(rim, 0), rim);
  }

  void SpawnMark(int c, int r) {
    // Where they come from: a dark, torn hole in the ground.
    float cx = X(c, 0.5f), cy = Y(r, 0.5f), p = PpcF();
    gfx.FillRadial(cx, cy, p * 1.4f, Rgba{20, 0, 0, 150}, Rgba{20, 0, 0, 0});
    gfx.FillCircle(cx, cy, p * 0.55f, Rgba{12, 8, 8, 220});
    gfx.FillArc(cx, cy, p * 0.55f, p * 0.68f, 0, 6.2831853f, Rgba{70, 20, 16, 200});
  }

  void ShopZone(int c, int r) {
    // The 5 x 5 cells around the shop, painted on the floor so the player can find it.
    float x = X(c - 2), y = Y(r - 2), s = PpcF() * 5;
    gfx.FillRect(x, y, s, s, Hex(0xFFD84A, 28));
    float w = std::max(2.0f, PpcF() * 0.12f);
    // Every other tenth of a side is painted, giving five dashes. At 20 pixels a cell the side is
    // 100 pixels, with dashes 10 long starting at 0, 20, 40, 60 and 80.
    for (int i = 0; i < 10; i += 2) {
      float a = s * static_cast<float>(i) / 10.0f, len = s / 10.0f;
      gfx.FillRect(x + a, y, len, w, Hex(0xFFD84A, 200));
      gfx.FillRect(x + a, y + s - w, len, w, Hex(0xFFD84A, 200));
      gfx.FillRect(x, y + a, w, len, Hex(0xFFD84A, 200));
      gfx.FillRect(x + s - w, y + a, w, len, Hex(0xFFD84A, 200));
    }
  }

  // ---- walls layer
  void Walls() {
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c) {
        switch (g.At(c, r)) {
          case Cell::Wall: Wall(c, r); break;
          case Cell::Obstacle: Prop(c, r); break;
          default: break;
        }
      }
    // Trees last, so that their crowns overlap the walls and props beside them.
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c)
        if (g.At(c, r) == Cell::Tree) Tree(c, r);
  }

  // The colour comes from the cell alone, so a wall's neighbours can be painted in any order and
  // still agree. The hash takes whole blocks by integer division: for buildings, columns 7 to 13
  // all give 1 and so share a shade, while column 14 starts the next block. Blocks follow the
  // grid, not the shape of the walls standing in it.
  Rgba WallColour(int c, int r) const {
    Rgba top = Hex(t.wallTop);
    if (t.wallStyle == WallStyle::Building || t.wallStyle == WallStyle::Container || t.wallStyle == WallStyle::Roof) {
      // Blocks of a few cells share a colour, so streets read as rows of different buildings.
      const int bw = t.wallStyle == WallStyle::Container ? 3 : 7, bh = t.wallStyle == WallStyle::Container ? 2 : 6;
      std::uint32_t h = Hash2(c / bw, r / bh, 9);
      if (t.wallStyle == WallStyle::Container) {
        static const std::uint32_t boxes[] = {0xA83A2A, 0x2A6AA8, 0x3A8A4A, 0xC88A2A, 0x6A6A72, 0x8A3A6A};
        return Hex(boxes[h % 6]);
      }
      return Shade(top, 0.8f + 0.4f * Unit(h));
    }
    return Shade(top, 0.97f + 0.05f * Unit(Hash2(c, r, 3)));
  }

  void Wall(int c, int r) {
    const float x = X(c), y = Y(r), p = PpcF();
    const bool n = Is(c, r - 1, Cell::Wall), s = Is(c, r + 1, Cell::Wall), w = Is(c - 1, r, Cell::Wall), e = Is(c + 1, r, Cell::Wall);
    const Rgba top = WallColour(c, r);
    // Only a wall with no wall to its south shows a face. At 20 pixels a cell the face takes 6.8
    // pixels and the top the 13.2 above it; with a wall below, the top fills the whole cell so the
    // two join.
    const float face = s ? 0 : p * 0.34f;  // the south face shows the wall's height
    gfx.FillRect(x, y, p, p - face, top);
    const std::uint32_t h = Hash2(c, r, 4);
    if (ppc >= 8) {
      switch (t.wallStyle) {
        // The box needs walls to the north, west and east, which keeps it away from those roof
        // edges. It ends at 0.6 of the cell, above the 0.66 where a south face would begin.
        case WallStyle::Building:
          // Gravel roofs with the odd vent or air-conditioning box.
          if (Unit(h) < 0.07f && n && w && e) gfx.FillRect(x + p * 0.2f, y + p * 0.2f, p * 0.5f, p * 0.4f, Shade(top, 1.25f));
          if (Unit(h >> 5) < 0.05f) gfx.FillCircle(x + p * 0.5f, y + p * 0.4f, p * 0.16f, Shade(top, 0.7f));
          break;
        case WallStyle::Concrete:
          if (Unit(h) < 0.12f) gfx.Line(x + p * 0.1f, y + p * Unit(h >> 3), x + p * 0.9f, y + p * Unit(h >> 7), 1, Shade(top, 0.7f));
          break;
        case WallStyle::Rock:
          for (int i = 0; i < 3; ++i)
            gfx.FillCircle(x + p * (0.2f + 0.6f * Unit(h >> (i * 4))), y + p * (0.2f + 0.5f * Unit(h >> (i * 4 + 2))),
                           p * (0.18f + 0.14f * Unit(h >> (i + 9))), Shade(top, 0.8f + 0.4f * Unit(h >> (i * 3 + 1))));
          break;
        case WallStyle::Hedge:
          for (int i = 0; i < 4; ++i)
            gfx.FillCircle(x + p * Unit(h >> (i * 4)), y + p * Unit(h >> (i * 4 + 2)), p * 0.25f, Shade(top, 0.8f + 0.4f * Unit(h >> i)));
          break;
        case WallStyle::Metal:
          if (c % 2 == 0) gfx.FillRect(x, y, std::max(1.0f, p * 0.04f), p - face, Shade(top, 0.7f));
          gfx.FillCircle(x + p * 0.2f, y + p * 0.2f, std::max(1.0f, p * 0.05f), Shade(top, 1.3f));
          break;
        case WallStyle::Stone: {
          // Courses of stone blocks, every other row offset by half a block.
          Rgba mortar = Shade(top, 0.65f);
          gfx.FillRect(x, y + p * 0.5f, p, 1, mortar);
          gfx.FillRect(x + (r % 2 ? p * 0.5f : 0), y, 1, p * 0.5f, mortar);
          gfx.FillRect(x + (r % 2 ? 0 : p * 0.5f), y + p * 0.5f, 1, p * 0.5f, mortar);
          break;
        }
        case WallStyle::Roof:
          for (int i = 0; i < 3; ++i)
            gfx.FillRect(x, y + p * (0.3f * static_cast<float>(i) + 0.25f), p, std::max(1.0f, p * 0.06f), Shade(top, 0.75f));
          break;
        case WallStyle::Container:
          for (int i = 1; i < 5; ++i) gfx.FillRect(x + p * 0.2f * static_cast<float>(i), y, std::max(1.0f, p * 0.04f), p - face, Shade(top, 0.75f));
          break;
        case WallStyle::Tiles:
          if (!s) gfx.FillRect(x, y + p - face - p * 0.1f, p, p * 0.1f, Hex(t.wallEdge));
          break;
      }
    }
    // Lit north and west edges, shaded east edge, and the dark south face with its windows.
    const float edge = std::max(1.0f, p * 0.09f);
    // The edges and the face go over the style's details, so this part has to stay last. A roof's
    // third line, for example, lies at 0.85 of the cell, and where there is a face from 0.66 down,
    // the face hides it.
    const Rgba light = Shade(top, 1.35f), dim = Shade(top, 0.7f);
    if (!n) gfx.FillRect(x, y, p, edge, light);
    if (!w) gfx.FillRect(x, y, edge, p - face, light);
    if (!e) gfx.FillRect(x + p - edge, y, edge, p - face, dim);
    if (!s) {
      Rgba faceTop = t.wallStyle == WallStyle::Container ? Shade(top, 0.55f) : Hex(t.wallFace);
      gfx.FillGradientRect(x, y + p - face, p, face, faceTop, Shade(faceTop, 0.65f));
      // About six walls in ten get a window, and on buildings about three windows in ten are lit.
      // The window's size follows `face`, so it stays within the face at every scale.
      if (ppc >= 8 && (t.wallStyle == WallStyle::Building || t.wallStyle == WallStyle::Tiles) && Unit(h >> 3) < 0.6f) {
        Rgba window = t.wallStyle == WallStyle::Tiles ? Hex(0x6AA8D8, 220) : Hex(Unit(h >> 9) < 0.3f ? 0xE8C870 : 0x1A2028, 220);
        gfx.FillRect(x + p * 0.3f, y + p - face * 0.75f, p * 0.4f, face * 0.45f, window);
      }
      gfx.FillRect(x, y + p - face, p, std::max(1.0f, p * 0.04f), Shade(top, 0.5f));
    }
  }

  void Prop(int c, int r) {
    const float p = PpcF();
    const std::uint32_t h = Hash2(c, r, 6);
    // A margin of 6% on each side leaves floor showing round the prop. All shapes below are placed
    // in this smaller square of side `s`.
    const float m = p * 0.06f, x = X(c) + m, y = Y(r) + m, s = p - 2 * m;
    const Rgba base = Hex(t.prop), dark = Hex(t.propDark);
    // The front face is left out when the cell to the south is any solid, a tree or wall included,
    // not just another prop. Walls test for walls alone.
    const float face = Solid(At(c, r + 1)) ? 0 : s * 0.22f;
    auto frontFace = [&](Rgba col) { if (face > 0) gfx.FillGradientRect(x, y + s - face, s, face, Shade(col, 0.6f), Shade(col, 0.4f)); };
    switch (t.propStyle) {
      case PropStyle::Crate:
      case PropStyle::Container: {
        Rgba wood = Shade(base, 0.85f + 0.3f * Unit(h));
        gfx.FillRect(x, y, s, s - face, wood);
        gfx.FrameRect(x, y, s, s - face, std::max(1.0f, s * 0.1f), Shade(wood, 0.65f));
        // The brace ends at 0.9 of the top's own height, not of `s`, so it stays off the front
        // face.
        if (ppc >= 8) gfx.Line(x + s * 0.1f, y + s * 0.1f, x + s * 0.9f, y + (s - face) * 0.9f, std::max(1.0f, s * 0.1f), Shade(wood, 0.75f));
        frontFace(wood);
        break;
      }
      case PropStyle::Car: {
        static const std::uint32_t paints[] = {0x8A2A22, 0x2A4A7A, 0x6A6A6A, 0xB8A040, 0x2A5A3A, 0xD8D8D0};
        Rgba paint = Shade(Hex(paints[h % 6]), 0.8f);  // dulled: these cars were left long ago
        gfx.FillRoundedRect(x, y + s * 0.05f, s, s * 0.9f - face, s * 0.2f, paint);
        gfx.FillRoundedRect(x + s * 0.18f, y + s * 0.25f, s * 0.64f, s * 0.4f, s * 0.08f, Hex(0x1A2430, 230));
        gfx.FillRect(x + s * 0.2f, y + s * 0.28f, s * 0.25f, s * 0.06f, Hex(0x8AA8C0, 120));
        frontFace(paint);
        break;
      }
      case PropStyle::Rubble:
        for (int i = 0; i < 4; ++i) {
          float u = 0.25f + 0.5f * Unit(h >> (i * 4)), v = 0.25f + 0.45f * Unit(h >> (i * 4 + 2));
          gfx.FillCircle(x + s * u, y + s * v, s * (0.2f + 0.12f * Unit(h >> (i + 5))), Shade(base, 0.75f + 0.5f * Unit(h >> (i * 2 + 1))));
        }
        break;
      case PropStyle::Machine:
        gfx.FillRect(x, y, s, s - face, base);
        gfx.FillRect(x, y, s, s * 0.14f, Hex(0xE0B020));
        if (ppc >= 8) {
          for (int i = 0; i < 4; ++i) gfx.FillRect(x + s * 0.25f * static_cast<float>(i), y, s * 0.12f, s * 0.14f, Hex(0x202020));
          gfx.FillCircle(x + s * 0.5f, y + s * 0.55f, s * 0.22f, dark);
          gfx.FillArc(x + s * 0.5f, y + s * 0.55f, s * 0.18f, s * 0.22f, 0, 6.2831853f, Shade(base, 1.3f));
        }
        frontFace(base);
        break;
      case PropStyle::Sandbag:
        for (int row = 0; row < 2; ++row)
          for (int i = 0; i < 2; ++i)
            gfx.FillEllipse(x + s * (0.28f + 0.44f * static_cast<float>(i) + (row ? 0.1f : 0)), y + s * (0.3f + 0.4f * static_cast<float>(row)),
                            s * 0.26f, s * 0.2f, Shade(base, row ? 0.85f : 1.0f));
        break;
      case PropStyle::Tombstone:
        gfx.FillRoundedRect(x + s * 0.2f, y + s * 0.15f, s * 0.6f, s * 0.7f - face * 0.5f, s * 0.25f, Shade(base, 0.85f + 0.3f * Unit(h)));
        if (ppc >= 8) {
          gfx.FillRect(x + s * 0.47f, y + s * 0.28f, s * 0.06f, s * 0.32f, dark);
          gfx.FillRect(x + s * 0.36f, y + s * 0.36f, s * 0.28f, s * 0.06f, dark);
        }
        break;
      case PropStyle::Bed:
        gfx.FillRect(x + s * 0.1f, y, s * 0.8f, s - face, Hex(0xF0F0F0));
        gfx.FillRect(x + s * 0.1f, y + s * 0.35f, s * 0.8f, s * 0.65f - face, Hex(0x6A9AC8));
        gfx.FillRoundedRect(x + s * 0.2f, y + s * 0.06f, s * 0.6f, s * 0.2f, s * 0.06f, Hex(0xFFFFFF));
        frontFace(Hex(0xC0C8D0));
        break;
      case PropStyle::Hay:
        gfx.FillCircle(x + s * 0.5f, y + s * 0.5f, s * 0.45f, base);
        if (ppc >= 8) {
          gfx.FillArc(x + s * 0.5f, y + s * 0.5f, s * 0.25f, s * 0.3f, 0, 5, dark);
          gfx.FillArc(x + s * 0.5f, y + s * 0.5f, s * 0.08f, s * 0.13f, 1, 5, dark);
        }
        break;
    }
  }

  // The crown is wider than its cell: a radius of 0.78 plus up to 0.15 of jitter reaches as far as
  // 0.43 of a cell into a neighbour. Four lighter clumps sit a quarter turn apart, each turned
  // further by up to a fifth of a turn, and the highlight lies to the north-west, the side on
  // which the walls are lit.
  void Tree(int c, int r) {
    const float cx = X(c, 0.5f), cy = Y(r, 0.5f), p = PpcF();
    const std::uint32_t h = Hash2(c, r, 8);
    const Rgba leaf = Shade(Hex(t.canopy), 0.85f + 0.3f * Unit(h)), deep = Hex(t.canopyDark);
    const float jitterX = (Unit(h >> 3) - 0.5f) * p * 0.3f, jitterY = (Unit(h >> 7) - 0.5f) * p * 0.3f;
    gfx.FillCircle(cx + jitterX, cy + jitterY, p * 0.78f, deep);
    for (int i = 0; i < 4; ++i) {
      float a = 6.2831853f * (static_cast<float>(i) / 4.0f + Unit(h >> (i + 2)) * 0.2f);
      gfx.FillCircle(cx + jitterX + std::cos(a) * p * 0.3f, cy + jitterY + std::sin(a) * p * 0.3f, p * 0.42f, leaf);
    }
    gfx.FillCircle(cx + jitterX - p * 0.15f, cy + jitterY - p * 0.18f, p * 0.3f, Shade(leaf, 1.2f));
  }
};

// The floor's grain: 256 x 256 pixels of fine hash noise blended with smooth value noise (a
// lattice 8 pixels apart, wrapping), made once. Sampled at two speeds it mottles without visible
// squares or repeats.
constexpr int kGrainSize = 256;
// A static local is initialised once even when two threads arrive together. That matters here,
// since a bake on the worker and Picture on the calling thread can both ask for the table.
const std::vector<float>& GrainTable() {
  static const std::vector<float> table = [] {
    constexpr int kCell = 8, kLattice = kGrainSize / kCell;
    std::vector<float> t(static_cast<std::size_t>(kGrainSize * kGrainSize));
    // Wrapping the lattice makes the table's opposite edges meet: the last squares, at index 31,
    // blend towards index 32, which is 0 again.
    auto at = [](int i, int j) { return Unit(Hash2(i % kLattice, j % kLattice, 12)); };
    for (int y = 0; y < kGrainSize; ++y)
      for (int x = 0; x < kGrainSize; ++x) {
        const int cx = x / kCell, cy = y / kCell;
        float fx = static_cast<float>(x % kCell) / kCell, fy = static_cast<float>(y % kCell) / kCell;
        // Smoothstep: the blend flattens out at each lattice point, so the 8-pixel squares don't
        // show as creases. A quarter of the way across, 0.25 becomes 0.156.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        float smooth = (at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx) * (1 - fy) + (at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx) * fy;
        // Both parts are centred on zero, so a value lies between -0.5 and 0.5 and the grain
        // mottles the floor without making it brighter or darker as a whole.
        t[static_cast<std::size_t>(y * kGrainSize + x)] = 0.45f * (Unit(Hash2(x, y, 11)) - 0.5f) + 0.55f * (smooth - 0.5f);
      }
    return t;
  }();
  return table;
}

// Grain, the walls' soft shadows towards the south-east and a little darkening at their foot,
// applied pixel by pixel to the baked floor.
void ShadeFloor(SDL_Surface* s, const kit::GridData& g, const MapTheme& t, int ppc) {
  const int W = g.width(), H = g.height();
  // The grid with a border one cell wide, left at 1 so that the outside shades the floor like a
  // wall, as Baker::At has it. Indices are shifted by one: cell (-1, -1) is element 0.
  std::vector<float> occ(static_cast<std::size_t>((W + 2) * (H + 2)), 1.0f);
  auto O = [&](int c, int r) -> float& { return occ[static_cast<std::size_t>((r + 1) * (W + 2) + (c + 1))]; };
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) O(c, r) = Occupancy(g.At(c, r));
  std::vector<float> blur(occ.size(), 0.0f);
  // A 3 x 3 average in which the cell itself counts twice, so the weights add up to 10. A lone
  // wall leaves 0.2 on its own cell and 0.1 on each of its eight neighbours. At the border the
  // clamp repeats the outermost cells.
  for (int r = -1; r <= H; ++r)
    for (int c = -1; c <= W; ++c) {
      float sum = 0, wsum = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          int cc = std::clamp(c + dc, -1, W), rr = std::clamp(r + dr, -1, H);
          float wgt = (dr == 0 && dc == 0) ? 2.0f : 1.0f;
          sum += occ[static_cast<std::size_t>((rr + 1) * (W + 2) + (cc + 1))] * wgt;
          wsum += wgt;
        }
      blur[static_cast<std::size_t>((r + 1) * (W + 2) + (c + 1))] = sum / wsum;
    }
  auto sample = [&](float u, float v) {
    // Bilinear over cell centres, in cell units.
    u -= 0.5f;
    v -= 0.5f;
    // Rounds down, since west of the first cell's centre the number is negative. For u = 0.2 it is
    // -0.3: the cell is -1 and the fraction 0.7, where a plain cast would give cell 0 and a
    // negative fraction.
    int c0 = static_cast<int>(std::floor(u)), r0 = static_cast<int>(std::floor(v));
    float fu = u - static_cast<float>(c0), fv = v - static_cast<float>(r0);
    auto at = [&](int c, int r) {
      c = std::clamp(c, -1, W);
      r = std::clamp(r, -1, H);
      return blur[static_cast<std::size_t>((r + 1) * (W + 2) + (c + 1))];
    };
    return (at(c0, r0) * (1 - fu) + at(c0 + 1, r0) * fu) * (1 - fv) + (at(c0, r0 + 1) * (1 - fu) + at(c0 + 1, r0 + 1) * fu) * fv;
  };
  // Cells with no solid within two cells get no shadow: most of the floor skips the sampling.
  std::vector<std::uint8_t> nearSolid(static_cast<std::size_t>(W * H), 0);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      for (int dr = -2; dr <= 2 && !nearSolid[static_cast<std::size_t>(r * W + c)]; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
          int cc = c + dc, rr = r + dr;
          // Two cells is just the reach of the shading: a sample blends blurred values up to one
          // cell away, and each of those averages cells one further. Off the map counts as solid,
          // to match the border of `occ`. A smaller reach would cut shadows off along cell edges.
          if (cc < 0 || rr < 0 || cc >= W || rr >= H || Occupancy(g.At(cc, rr)) > 0) {
            nearSolid[static_cast<std::size_t>(r * W + c)] = 1;
            break;
          }
        }
  const std::vector<float>& grainTable = GrainTable();
  const float inv = 1.0f / static_cast<float>(ppc);
  // The most the grain can move a colour channel either way, in levels out of 255. The weights 0.8
  // and 1.2 below, on values within half of zero, add up to at most 1.
  const float grain = t.noise * 30;
  std::vector<int> coarseAt(static_cast<std::size_t>(s->w));
  // The coarse pattern steps once every 5 pixels, so it repeats only after 1280 pixels where the
  // fine one does after 256. The offsets 113 and 71 start it elsewhere in the table. The columns
  // are the same for every row, hence worked out once.
  for (int x = 0; x < s->w; ++x) coarseAt[static_cast<std::size_t>(x)] = (x / 5 + 113) % kGrainSize;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // The pitch is in bytes and may be more than the width, so the row is found by bytes before it
    // is read as pixels. Reading them as 32-bit numbers relies on the ARGB8888 format NewSurface
    // gives.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    const float v = (static_cast<float>(y) + 0.5f) * inv;
    const int cellRow = std::min(H - 1, y / ppc);
    const float* fine = &grainTable[static_cast<std::size_t>((y % kGrainSize) * kGrainSize)];
    const float* coarse = &grainTable[static_cast<std::size_t>(((y / 5 + 71) % kGrainSize) * kGrainSize)];
    for (int c = 0; c < W; ++c) {
      const bool near = nearSolid[static_cast<std::size_t>(cellRow * W + c)] != 0;
      const int x1 = std::min(s->w, (c + 1) * ppc);
      // The shading is smooth at the scale of a cell: worked out every 4 pixels, blended between.
      auto shade = [&](int x) {
        const float u = (static_cast<float>(x) + 0.5f) * inv;
        // Looking up the solids 0.4 of a cell west and 0.5 north of the point is what throws the
        // shadow to the south-east; the second lookup, in place, darkens the foot. Both at their
        // fullest leave 1 - 0.5 - 0.2 = 0.3 of the light.
        return 1.0f - 0.5f * std::clamp(sample(u - 0.4f, v - 0.5f), 0.0f, 1.0f) - 0.2f * std::clamp(sample(u, v), 0.0f, 1.0f);
      };
      float kA = 1, kB = 1;
      for (int x = c * ppc; x < x1; ++x) {
        float k = 1;
        if (near) {
          // Counted from the cell's left edge and not from the surface's, so a cell's first pixel
          // has phase 0 and works out `kA` and `kB` before they are used. At phase 2 the light is
          // halfway between them.
          const int phase = (x - c * ppc) & 3;
          if (phase == 0) {
            kA = shade(x);
            kB = shade(x + 4);
          }
          k = kA + (kB - kA) * static_cast<float>(phase) * 0.25f;
        }
        const float n = (fine[x & (kGrainSize - 1)] * 0.8f + coarse[coarseAt[static_cast<std::size_t>(x)]] * 1.2f) * grain;
        const std::uint32_t px = row[x];
        auto ch = [&](int shift) {
          float cv = static_cast<float>((px >> shift) & 0xFF);
          // The grain is added before the light is applied, so it dims along with the floor in
          // shadow. The clamp keeps a channel from spilling into its neighbour when packed.
          return static_cast<std::uint32_t>(std::clamp((cv + n) * k, 0.0f, 255.0f));
        };
        row[x] = (px & 0xFF000000u) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
      }
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// The caller owns the surface, which is null if SDL can't make it. `fill` is 0xRRGGBB; a surface
// that isn't opaque starts fully transparent, whatever `fill` says.
SDL_Surface* NewSurface(int w, int h, bool opaque, std::uint32_t fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, opaque ? (0xFF000000u | fill) : 0);
  return s;
}

// The grid of horde map `map`, read from its file, or nothing.
std::unique_ptr<kit::GridData> ReadMap(const std::string& assetsDir, int map) {
  char name[32];
  std::snprintf(name, sizeof name, "/maps/map%02d.txt", map);
  std::ifstream in(engine::os::Utf8Path(assetsDir + name), std::ios::binary);
  if (!in) return nullptr;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    // `name + 1` drops the leading slash, so map 7 is parsed under the name "maps/map07.txt". A
    // missing file and a malformed one both end as null.
    return std::make_unique<kit::GridData>(kit::GridData::Parse(ss.str(), name + 1));
  } catch (const kit::MapError&) {
    return nullptr;
  }
}

}  // namespace

std::string ThemeOfMap(int map) {
  const game::MapRow* row = game::FindMap(map);
  return row ? std::string(row->theme) : "default";
}

BakedMap::~BakedMap() {
  if (floor) SDL_FreeSurface(floor);
  if (walls) SDL_FreeSurface(walls);
}

std::unique_ptr<BakedMap> BakeMap(const kit::GridData& grid, const MapTheme& theme, int ppc) {
  auto out = std::make_unique<BakedMap>();
  out->pixelsPerCell = ppc;
  const int w = grid.width() * ppc, h = grid.height() * ppc;
  out->floor = NewSurface(w, h, true, theme.floor);
  out->walls = NewSurface(w, h, false, 0);
  // On this and the other early return, `out` frees the surfaces already made.
  if (!out->floor || !out->walls) return nullptr;
  for (SDL_Surface* s : {out->floor, out->walls}) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) return nullptr;
    {
      Gfx gfx(r);
      Baker b{grid, theme, ppc, gfx};
      if (s == out->floor) b.Floor();
      else b.Walls();
    }
    // Has SDL carry out any drawing still queued for the surface, before the renderer goes and the
    // pixels are read. The inner block has ended the Gfx by then, so it doesn't outlive its
    // renderer.
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
  }
  // The shading works on the floor while the walls are still on a surface of their own, so that
  // shadows and grain don't fall on the walls themselves. That is why the two are painted apart
  // and joined later by the caller.
  ShadeFloor(out->floor, grid, theme, ppc);
  return out;
}

// The textures belong to the window's renderer, so once a layer has tiles uploaded it must be
// destroyed on the window's thread and before that renderer.
MapPainter::Layer::~Layer() {
  for (Tile& t : tiles)
    if (t.texture) SDL_DestroyTexture(t.texture);
  if (clean) SDL_FreeSurface(clean);
}

MapPainter::~MapPainter() {
  // Lets a bake under way finish before the members go. The layer it made has no textures yet and
  // is freed along with the future.
  if (baking_.valid()) baking_.wait();
  layer_.reset();
  pending_.reset();
  for (auto& [k, t] : pictures_)
    if (t) SDL_DestroyTexture(t);
}

bool MapPainter::Open(const std::string& assetsDir, std::string* error) {
  try {
    // If reading throws, the assignment doesn't happen and the themes held before stay. `error`
    // may be null.
    themes_ = MapThemes::Read(assetsDir);
    return true;
  } catch (const ThemeError& e) {
    if (error) *error = e.what();
    return false;
  }
}

// Runs on a worker thread: surfaces and the software renderer only, nothing of the window's.
std::unique_ptr<MapPainter::Layer> MapPainter::BakeLayer(const kit::GridData& grid, const MapTheme& theme, Key key) {
  auto baked = BakeMap(grid, theme, key.pixelsPerCell);
  if (!baked) return nullptr;
  // With blending on, the clear pixels of the walls surface leave the floor visible beneath them.
  SDL_SetSurfaceBlendMode(baked->walls, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(baked->walls, nullptr, baked->floor, nullptr);
  auto layer = std::make_unique<Layer>();
  layer->key = std::move(key);
  // Takes the floor surface over from `baked`, whose destructor would otherwise free it.
  std::swap(layer->clean, baked->floor);
  layer->height = grid.height();
  // Rounded up, so the last column and row may be cut short; TileRect gives their true size.
  layer->columns = (layer->clean->w + kTileSize - 1) / kTileSize;
  layer->rows = (layer->clean->h + kTileSize - 1) / kTileSize;
  layer->tiles.resize(static_cast<std::size_t>(layer->columns * layer->rows));
  return layer;
}

// Sees to it that a layer fit for this grid, look, theme and scale is in use, pending or being
// baked. Call it every frame: it returns at once while the worker is busy, and the old layer goes
// on being drawn until DrawFloor takes the new one. With `wait` it blocks until the bake asked for
// is finished.
void MapPainter::Prepare(SDL_Renderer* renderer, const kit::MapGrid& grid, float ppm, bool wait) {
  const kit::GridData* data = grid.grid();
  if (renderer != renderer_) {
    // Textures belong to their renderer: a new one starts from the clean layers.
    for (Layer* l : {layer_.get(), pending_.get()})
      if (l)
        for (Tile& t : l->tiles) {
          if (t.texture) SDL_DestroyTexture(t.texture);
          // Clearing the whole tile also resets its uploaded mark and stamps, so it is uploaded
          // afresh from the clean surface and gets its decals again.
          t = Tile{};
        }
    renderer_ = renderer;
  }
  if (!data || data->width() <= 0 || data->height() <= 0) {
    layer_.reset();
    pending_.reset();
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // The layer's side must fit what the renderer can hold as one surface row of tiles; at the
  // screen's scale, within 6 and 48 px a cell.
  const int maxSide = std::max(data->width(), data->height());
  int ppc = std::clamp(static_cast<int>(std::lround(ppm)), 6, 48);
  // Keeps the longer side within 16384 pixels, going under the 6 above for a huge map but not
  // under 2. A map 400 cells long is held to 40 pixels a cell, even if the screen would like 48.
  ppc = std::min(ppc, std::max(2, 16384 / maxSide));
  Key key{data, grid.lookRevision(), grid.theme, ppc};
  if (pending_ && Serves(pending_->key, key)) return;
  if (layer_ && Serves(layer_->key, key)) {
    // The layer in use is the right one after all, as when a zoom is undone, so a pending one made
    // for other wishes is dropped before DrawFloor can adopt it.
    pending_.reset();
    return;
  }
  if (baking_.valid()) {
    if (Serves(bakingKey_, key)) {
      if (!wait && !engine::Due(baking_)) return;
      // Taking the result leaves the future invalid, which is how the next call knows that no bake
      // is running.
      pending_ = baking_.get();
      return;
    }
    baking_.wait();  // a stale bake: let it end, then start the one wanted
    baking_.get();
  }
  // Remembers what the worker is making, so the following frames wait for it instead of starting
  // the same bake again. One bake runs at a time.
  bakingKey_ = key;
  baking_ = engine::InBackground(&MapPainter::BakeLayer, *data, themes_.Named(grid.theme), key);
  if (wait) pending_ = baking_.get();
}

// Grid, revision and theme must match exactly; the scale may be off by an eighth of the wanted
// one. For 32 wanted, a bake at 28 to 36 will do; for 6 wanted, only 6 itself.
bool MapPainter::Serves(const Key& made, const Key& wanted) {
  // A small zoom change keeps the bake (drawn a little scaled); a big one bakes again.
  return made.grid == wanted.grid && made.revision == wanted.revision && made.theme == wanted.theme &&
         std::abs(made.pixelsPerCell - wanted.pixelsPerCell) * 8 <= wanted.pixelsPerCell;
}

// Tiles are numbered row by row from the north-west corner. Those in the last column and row are
// cut to the surface.
SDL_Rect MapPainter::TileRect(const Layer& l, int i) const {
  const int x = (i % l.columns) * kTileSize, y = (i / l.columns) * kTileSize;
  return {x, y, std::min(kTileSize, l.clean->w - x), std::min(kTileSize, l.clean->h - y)};
}

// A view that shows exactly this tile, so a decal placed in metres lands on the right pixels of
// its texture. One cell is one metre, and the layer's y runs south while the ground's runs north,
// hence the subtraction from the height. For a 256-pixel tile in the top left corner at 16 pixels
// a cell, on a map 40 cells high, the camera stands at 8 across and 40 - 8 = 32 up.
View MapPainter::TileView(const Layer& l, int i) const {
  const SDL_Rect r = TileRect(l, i);
  const float ppc = static_cast<float>(l.key.pixelsPerCell);
  View v;
  v.width = r.w;
  v.height = r.h;
  v.pixelsPerMetre = ppc;
  v.camera = {(static_cast<float>(r.x) + static_cast<float>(r.w) * 0.5f) / ppc, 0,
              static_cast<float>(l.height) - (static_cast<float>(r.y) + static_cast<float>(r.h) * 0.5f) / ppc};
  return v;
}

std::vector<int> MapPainter::VisibleTiles(const Layer& l, const View& v) const {
  std::vector<int> out;
  const float ppc = static_cast<float>(l.key.pixelsPerCell);
  const engine::Vec2 a = v.ToGround(0, 0), b = v.ToGround(static_cast<float>(v.width), static_cast<float>(v.height));
  // Layer pixels under the screen's corners (x right, y down from the map's north edge).
  const float x0 = std::min(a.x, b.x) * ppc, x1 = std::max(a.x, b.x) * ppc;
  const float y0 = (static_cast<float>(l.height) - std::max(a.y, b.y)) * ppc, y1 = (static_cast<float>(l.height) - std::min(a.y, b.y)) * ppc;
  // The clamps also deal with a view off the map: wholly to the west, the last column comes out
  // below 0 and the first is 0, so the loops don't run and the list is empty.
  const int c0 = std::max(0, static_cast<int>(std::floor(x0 / kTileSize))), c1 = std::min(l.columns - 1, static_cast<int>(std::floor(x1 / kTileSize)));
  const int r0 = std::max(0, static_cast<int>(std::floor(y0 / kTileSize))), r1 = std::min(l.rows - 1, static_cast<int>(std::floor(y1 / kTileSize)));
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) out.push_back(r * l.columns + c);
  return out;
}

// Twice the radius is a generous margin. A tile too many costs one needless stamp, while a tile
// missed would cut the decal off at a seam.
bool MapPainter::Touches(const Layer& l, int i, const Effects::Decal& d) const {
  return TileView(l, i).Visible({d.pos.x, 0, d.pos.y}, d.radius * 2);
}

// The tile's texture must already be the render target, and the caller has to flush before
// changing it. The stamp records how strong the decal was drawn and when it will be gone, for the
// staleness test: at clock 100, a decal with a life of 30 and an age of 5 is gone at 125.
void MapPainter::StampInto(Gfx& gfx, Layer& l, int i, const Effects::Decal& d, float opacity) {
  Effects::DrawDecal(gfx, TileView(l, i), d, opacity);
  const float now = effects_ ? effects_->clock() : 0;
  l.tiles[static_cast<std::size_t>(i)].stamps.push_back({opacity, now + d.life - d.age});
}

// Brings a tile back to the clean picture plus the decals alive now, at their present strength. It
// serves both the first upload and later refreshes. False means that the texture could not be
// made; the tile then stays not uploaded and can be tried again.
bool MapPainter::Restore(Gfx& gfx, Layer& l, int i) {
  Tile& t = l.tiles[static_cast<std::size_t>(i)];
  const SDL_Rect r = TileRect(l, i);
  if (!t.texture) {
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, r.w, r.h);
    if (!t.texture) return false;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  }
  // Drawing already batched must go out first, before the texture's contents change and the render
  // target is switched.
  gfx.Flush();
  // The tile's first pixel within the whole clean surface, at 4 bytes a pixel. Passing the full
  // surface's pitch lets SDL skip the other tiles' pixels on each row.
  const auto* pixels = static_cast<const std::uint8_t*>(l.clean->pixels) + static_cast<std::ptrdiff_t>(r.y) * l.clean->pitch + r.x * 4;
  SDL_UpdateTexture(t.texture, nullptr, pixels, l.clean->pitch);
  t.uploaded = true;
  t.stamps.clear();
  t.restoredAt = effects_ ? effects_->clock() : 0;
  if (effects_ && !effects_->decals().empty()) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t.texture);
    for (const auto& d : effects_->decals())
      if (Touches(l, i, d)) StampInto(gfx, l, i, d, d.Opacity());
    // Flushed while the texture is still the target; after the switch back, the batched decals
    // would land on whatever is drawn next.
    gfx.Flush();
    SDL_SetRenderTarget(renderer_, previous);
  }
  return true;
}

void MapPainter::StampDecals(Gfx& gfx, const Effects& effects) {
  // The pointer is kept for Restore, which DrawFloor calls too, so the effects have to outlive
  // that use.
  effects_ = &effects;
  const auto& decals = effects.decals();
  if (!layer_) {
    // Without a layer the decals are only marked as seen. They aren't lost: Restore stamps all
    // those still alive when a tile is uploaded.
    stampedSerial_ = decals.empty() ? stampedSerial_ : decals.back().serial;
    return;
  }
  Layer& l = *layer_;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  gfx.Flush();
  // New decals, into every uploaded tile they touch (the others get them when they go up).
  for (const auto& d : decals) {
    // Relies on serials growing with each new decal and on the newest standing last in the list,
    // so that none is stamped twice on a tile by this loop, which would make it too dark.
    if (d.serial <= stampedSerial_) continue;
    for (int i = 0; i < static_cast<int>(l.tiles.size()); ++i) {
      if (!l.tiles[static_cast<std::size_t>(i)].uploaded || !Touches(l, i, d)) continue;
      SDL_SetRenderTarget(renderer_, l.tiles[static_cast<std::size_t>(i)].texture);
      StampInto(gfx, l, i, d, d.Opacity());
      gfx.Flush();
    }
  }
  SDL_SetRenderTarget(renderer_, previous);
  if (!decals.empty()) stampedSerial_ = std::max(stampedSerial_, decals.back().serial);
  // One stale tile a frame is drawn again from the clean layer: fading is seen in steps of a
  // fifth, which over the seconds of fading is a step every 0.6 s. A decal the effects dropped
  // early (they keep a few hundred) stays on the floor until its time is up.
  const float now = effects.clock();
  auto stale = [&](const Tile& t) {
    // A tile is refreshed at most four times a second, however many decals are fading on it.
    if (now - t.restoredAt < 0.25f) return false;
    for (const Stamp& s : t.stamps) {
      const float opacity = std::clamp((s.goneAt - now) / Effects::kDecalFade, 0.0f, 1.0f);
      // A stamp drawn at full strength counts as stale once it should be under 0.8, and any stamp
      // does when its time is up.
      if (now >= s.goneAt || opacity < s.opacity - 0.2f) return true;
    }
    return false;
  };
  for (std::size_t n = 0; n < l.tiles.size(); ++n) {
    // The search starts after the tile refreshed last, so tiles take turns and one with many
    // fading decals can't hold back the rest. The remainder also takes care of a cursor left one
    // past the end.
    const std::size_t i = (refreshCursor_ + n) % l.tiles.size();
    const Tile& t = l.tiles[i];
    if (!t.uploaded || t.stamps.empty() || !stale(t)) continue;
    Restore(gfx, l, static_cast<int>(i));
    refreshCursor_ = i + 1;
    break;
  }
}

void MapPainter::Adopt(std::unique_ptr<Layer> layer) {
  // The old layer and its textures are destroyed here, so this belongs on the window's thread. The
  // cursor starts again because it counted the old layer's tiles.
  layer_ = std::move(layer);
  refreshCursor_ = 0;
}

void MapPainter::DrawFloor(Gfx& gfx, const View& v) {
  // A new bake takes over once its tiles on screen are up, all in this frame.
  if (pending_) {
    // Each visible tile is tried even after one has failed, since Restore stands before `all` in
    // the condition. If any failed, the old layer stays on screen and the missing tiles are tried
    // again next frame.
    bool all = true;
    for (int i : VisibleTiles(*pending_, v))
      if (!pending_->tiles[static_cast<std::size_t>(i)].uploaded) all = Restore(gfx, *pending_, i) && all;
    if (all) Adopt(std::move(pending_));
  }
  if (!layer_) return;
  Layer& l = *layer_;
  Affine saved = gfx.transform();
  // ToScreen already gives screen pixels, so the transform in force is set aside while the tiles
  // are drawn and put back at the end.
  gfx.ResetTransform();
  for (int i : VisibleTiles(l, v)) {
    Tile& t = l.tiles[static_cast<std::size_t>(i)];
    if (!t.uploaded && !Restore(gfx, l, i)) continue;
    const SDL_Rect r = TileRect(l, i);
    const float ppc = static_cast<float>(l.key.pixelsPerCell);
    const SDL_FPoint tl =
        v.ToScreen({static_cast<float>(r.x) / ppc, 0, static_cast<float>(l.height) - static_cast<float>(r.y) / ppc});
    const SDL_FPoint br = v.ToScreen({static_cast<float>(r.x + r.w) / ppc, 0,
                                      static_cast<float>(l.height) - static_cast<float>(r.y + r.h) / ppc});
    // Whole pixels at both ends: at the baked scale the copy is exact, with no filtering blur, and
    // at any other the next tile starts on the pixel where this one ends, leaving no seam.
    const float x0 = std::round(tl.x), y0 = std::round(tl.y);
    SDL_FRect dst{x0, y0, std::round(br.x) - x0, std::round(br.y) - y0};
    gfx.DrawTexture(t.texture, nullptr, dst, Rgba{255, 255, 255, 255});
  }
  // The rest go up two a frame, so walking on never waits for a tile.
  int budget = 2;
  for (std::size_t i = 0; i < l.tiles.size() && budget > 0; ++i)
    if (!l.tiles[i].uploaded) {
      Restore(gfx, l, static_cast<int>(i));
      --budget;
    }
  gfx.SetTransform(saved);
}

// The painter keeps the texture; the caller must not destroy it. It lasts until a picture is asked
// for with another renderer, or until the painter goes. The first request for a map reads and
// bakes it on the spot.
SDL_Texture* MapPainter::Picture(SDL_Renderer* renderer, const std::string& assetsDir, int map) {
  if (picturesOwner_ != renderer) {
    for (auto& [k, t] : pictures_)
      if (t) SDL_DestroyTexture(t);
    pictures_.clear();
    picturesOwner_ = renderer;
  }
  if (auto it = pictures_.find(map); it != pictures_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  if (auto grid = ReadMap(assetsDir, map)) {
    const int ppc = 4;
    const MapTheme& t = themes_.Named(ThemeOfMap(map));
    auto baked = BakeMap(*grid, t, ppc);
    if (baked) {
      // Letterboxed into a 16:9 picture in the theme's outside colour.
      int mw = baked->floor->w, mh = baked->floor->h;
      // The smallest 16:9 frame round the map, in whole pixels. A bake of 640 x 480 gets 853 x 480
      // with the map 106 pixels from the left; one of 1280 x 400 gets 1280 x 720 with it 160
      // pixels down.
      int h = std::max(mh, mw * 9 / 16), w = h * 16 / 9;
      SDL_Surface* pic = NewSurface(w, h, true, t.outside);
      SDL_Rect at{(w - mw) / 2, (h - mh) / 2, mw, mh};
      SDL_BlitSurface(baked->floor, nullptr, pic, &at);
      SDL_SetSurfaceBlendMode(baked->walls, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(baked->walls, nullptr, pic, &at);
      tex = SDL_CreateTextureFromSurface(renderer, pic);
      if (tex) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      SDL_FreeSurface(pic);
    }
  }
  // A failure is stored as null too, so a map that can't be read or baked isn't tried again each
  // time it is asked for.
  pictures_[map] = tex;
  return tex;
}

}  // namespace frontend
