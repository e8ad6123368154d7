/*
 * Inverts 2D affine maps and builds rotations, with angles in degrees turning counter-clockwise.
 */
#include "engine/scene/Transform.h"

#include <cmath>

namespace engine {

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  // A map flattened by a zero scale has no inverse; the all-zero result sends every point to the
  // origin.
  if (std::fabs(det) < 1e-12f) return Affine2D{0, 0, 0, 0, 0, 0};
  float inv = 1.0f / det;
  Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine2D Affine2D::Rotation(float degrees) {
  float rad = degrees * 3.14159265358979f / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace engine
