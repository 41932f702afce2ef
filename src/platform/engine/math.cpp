#include "platform/engine/math.h"

namespace engine {
namespace {
// Rows of the rotation matrix R = Ry * Rx * Rz; its columns are the rotated axes.
struct Basis { Vec3 right, up, forward; };
Basis BasisOf(Vec3 e) {
  float cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
  float cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
  float cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
  Basis b;
  b.right = {cy * cz + sy * sx * sz, cx * sz, -sy * cz + cy * sx * sz};
  b.up = {-cy * sz + sy * sx * cz, cx * cz, sy * sz + cy * sx * cz};
  b.forward = {sy * cx, -sx, cy * cx};
  return b;
}
}  // namespace

Vec3 RightOf(Vec3 e) { return BasisOf(e).right; }
Vec3 ForwardOf(Vec3 e) { return BasisOf(e).forward; }

}  // namespace engine
