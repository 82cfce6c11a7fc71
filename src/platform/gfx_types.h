// Plain values shared by the drawing layer: rectangles, points, the 2-D
// transform and the flag numbers the game's drawing code is written against.
#pragma once

#include <cstdint>

struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// A 2-D affine transform in row-vector form: a point p maps to
// (p.x * m11 + p.y * m21 + m41, p.x * m12 + p.y * m22 + m42).
// The game only scales and translates; rotation never occurs.
struct Matrix {
  float m11 = 1, m12 = 0;
  float m21 = 0, m22 = 1;
  float m41 = 0, m42 = 0;

  static Matrix Identity() { return {}; }
  static Matrix Scaling(float sx, float sy) {
    Matrix m;
    m.m11 = sx;
    m.m22 = sy;
    return m;
  }
  static Matrix Translation(float tx, float ty) {
    Matrix m;
    m.m41 = tx;
    m.m42 = ty;
    return m;
  }
  // a then b.
  static Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.m41 = a.m41 * b.m11 + a.m42 * b.m21 + b.m41;
    r.m42 = a.m41 * b.m12 + a.m42 * b.m22 + b.m42;
    return r;
  }
  Vec2 Apply(float x, float y) const { return {x * m11 + y * m21 + m41, x * m12 + y * m22 + m42}; }
  bool operator==(const Matrix&) const = default;
};

// A 4 x 4 transform, column-major, as the sprite batch takes it.
struct sMatrix4 {
  float m[16];
  static sMatrix4 Scaling(float sx, float sy, float sz) {
    sMatrix4 r{};
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    r.m[15] = 1.0f;
    return r;
  }
};

// Text formats.
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

// Sprite batch flags.
constexpr uint32_t SPRITE_DONOTSAVESTATE = 0x04;
constexpr uint32_t SPRITE_SORT_DEPTH_BACKTOFRONT = 0x20;
constexpr uint32_t SPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
constexpr uint32_t SPRITE_ALPHABLEND = 0x10;
constexpr uint32_t SPRITE_SORT_TEXTURE = 0x80;

// Font weights and qualities as the font table gives them.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int DEFAULT_QUALITY = 0;
constexpr int ANTIALIASED_QUALITY = 4;

// Clear flags.
constexpr uint32_t CLEAR_TARGET = 0x1;
constexpr uint32_t CLEAR_ZBUFFER = 0x2;
