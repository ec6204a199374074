/*
 * Builds a mesh of coloured triangles, turns it about the vertical axis and draws it from a fixed
 * camera through a depth buffer. The scene is made anew for each call; its triangles are turned,
 * culled, shaded, projected and filled into buffers of twice the asked size, which are then
 * averaged down to the returned bytes. The order of a triangle's corners matters all along this
 * path, since it gives the normal that both culling and lighting use. No state is kept between
 * calls.
 */
#include "tools/samplegen/turntable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double Dot(Vec o) const { return x * o.x + y * o.y + z * o.z; }
  Vec Cross(Vec o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  // A zero vector comes back unchanged instead of dividing by zero; a triangle without area thus
  // gets a zero normal, which the facing test in RenderTurntable drops.
  Vec Unit() const {
    double n = std::sqrt(Dot(*this));
    return n > 0 ? *this * (1 / n) : *this;
  }
};

struct Colour {
  double r, g, b;
};

// The corners run counter-clockwise seen from outside, so the cross product of the edges from the
// first corner points outwards.
struct Triangle {
  std::array<Vec, 3> v;
  Colour colour;
};

using Mesh = std::vector<Triangle>;

// A convex quad a-b-c-d, counter-clockwise seen from outside.
void Quad(Mesh& mesh, Vec a, Vec b, Vec c, Vec d, Colour colour) {
  // Both halves share the diagonal a-c and keep the quad's winding, so they face the same way.
  mesh.push_back({{a, b, c}, colour});
  mesh.push_back({{a, c, d}, colour});
}

// An axis-aligned box; y is up. Faces: front (+z), back, left (-x), right, top, bottom.
void Box(Mesh& mesh, Vec lo, Vec hi, Colour front, Colour side, Colour top) {
  Vec p[8];
  // Bit 0 of the index picks x, bit 1 y and bit 2 z, the high side when set: corner 5 (binary 101)
  // is {hi.x, lo.y, hi.z}.
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
  Quad(mesh, p[4], p[5], p[7], p[6], front);  // +z
  Quad(mesh, p[1], p[0], p[2], p[3], side);   // -z
  Quad(mesh, p[0], p[4], p[6], p[2], side);   // -x
  Quad(mesh, p[5], p[1], p[3], p[7], side);   // +x
  Quad(mesh, p[2], p[6], p[7], p[3], top);    // +y
  Quad(mesh, p[0], p[1], p[5], p[4], side);   // -y
}

// A flat cylinder on the ground: the turntable's platter.
void Platter(Mesh& mesh, double radius, double height) {
  const int segments = 96;
  for (int i = 0; i < segments; ++i) {
    // Angles start at +z, the front, and grow towards +x.
    double a0 = 2 * std::numbers::pi * i / segments, a1 = 2 * std::numbers::pi * (i + 1) / segments;
    Vec p0{radius * std::sin(a0), 0, radius * std::cos(a0)}, p1{radius * std::sin(a1), 0, radius * std::cos(a1)};
    Vec t0 = p0 + Vec{0, height, 0}, t1 = p1 + Vec{0, height, 0};
    // A white index mark at the front of the platter turns with it.
    bool mark = i < 2 || i >= segments - 2;
    // A segment spans 3.75 degrees, so the four marked ones cover 15 degrees centred on the front;
    // the rest change shade every eight segments, or 30 degrees.
    Colour top = mark ? Colour{0.95, 0.95, 0.9} : (i / 8) % 2 ? Colour{0.28, 0.3, 0.34} : Colour{0.32, 0.34, 0.38};
    mesh.push_back({{Vec{0, height, 0}, t0, t1}, top});
    Quad(mesh, p0, p1, t1, t0, mark ? Colour{0.9, 0.9, 0.85} : Colour{0.2, 0.2, 0.22});
  }
}

Mesh Scene() {
  Mesh mesh;
  Platter(mesh, 2.6, 0.25);
  const double base = 0.25;
  const Colour wall{0.93, 0.86, 0.7}, front{0.2, 0.45, 0.85}, roof{0.8, 0.2, 0.15};
  // The house: a box with a blue front, a pitched red roof, a chimney on the
  // left, a garage wing on the right and a green door.
  Box(mesh, {-1.2, base, -0.8}, {1.0, base + 1.3, 0.8}, front, wall, wall);
  const double eaves = base + 1.3, ridge = base + 2.1;
  Quad(mesh, {-1.3, eaves, 0.9}, {1.1, eaves, 0.9}, {1.1, ridge, 0}, {-1.3, ridge, 0}, roof);
  Quad(mesh, {1.1, eaves, -0.9}, {-1.3, eaves, -0.9}, {-1.3, ridge, 0}, {1.1, ridge, 0}, roof);
  // These two triangles close the gable ends under the roof, each wound to face away from the
  // house.
  mesh.push_back({{Vec{-1.2, eaves, 0.8}, Vec{-1.2, ridge, 0}, Vec{-1.2, eaves, -0.8}}, wall});
  mesh.push_back({{Vec{1.0, eaves, -0.8}, Vec{1.0, ridge, 0}, Vec{1.0, eaves, 0.8}}, wall});
  Box(mesh, {-0.9, base + 1.5, -0.5}, {-0.55, ridge + 0.35, -0.15}, {0.55, 0.3, 0.25}, {0.55, 0.3, 0.25},
      {0.15, 0.1, 0.1});
  Box(mesh, {1.0, base, -0.6}, {1.9, base + 0.8, 0.7}, {0.95, 0.75, 0.2}, {0.85, 0.8, 0.65}, {0.45, 0.45, 0.5});
  // The door and the two pale panels after it stand 0.03 to 0.04 in front of the wall at z 0.8, so
  // the depth test can tell them from it.
  Box(mesh, {-0.25, base, 0.8}, {0.25, base + 0.9, 0.84}, {0.1, 0.55, 0.25}, {0.1, 0.5, 0.2}, {0.1, 0.5, 0.2});
  Box(mesh, {-1.0, base + 0.55, 0.8}, {-0.55, base + 1.0, 0.83}, {0.75, 0.9, 1.0}, {0.6, 0.7, 0.8}, {0.6, 0.7, 0.8});
  Box(mesh, {0.45, base + 0.55, 0.8}, {0.85, base + 1.0, 0.83}, {0.75, 0.9, 1.0}, {0.6, 0.7, 0.8}, {0.6, 0.7, 0.8});
  // A tree on the platter behind the house, off centre.
  Box(mesh, {-1.9, base, -1.7}, {-1.7, base + 0.7, -1.5}, {0.45, 0.3, 0.15}, {0.4, 0.27, 0.13}, {0.4, 0.27, 0.13});
  Box(mesh, {-2.2, base + 0.7, -2.0}, {-1.4, base + 1.6, -1.2}, {0.2, 0.6, 0.2}, {0.15, 0.5, 0.18}, {0.3, 0.7, 0.3});
  return mesh;
}

// A positive angle carries +z towards +x: at 90 degrees {0, 0, 1} becomes {1, 0, 0}. Heights do
// not change.
Vec TurnY(Vec p, double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}

}  // namespace

TRenderedFrame RenderTurntable(double degrees, int width, int height) {
  // Rendered at twice the size and averaged down, for smooth edges.
  const int ss = 2, w = width * ss, h = height * ss;
  // The starting depth lies far beyond the scene, so the first triangle over a pixel replaces the
  // backdrop.
  std::vector<double> depth(std::size_t(w) * std::size_t(h), 1e30);
  std::vector<Colour> colour(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    double t = double(y) / h;  // a studio backdrop, light at the top
    Colour sky{0.78 - 0.35 * t, 0.82 - 0.33 * t, 0.9 - 0.3 * t};
    std::fill_n(colour.begin() + std::ptrdiff_t(y) * w, w, sky);
  }

  const Vec eye{0, 3.6, 7.4}, target{0, 0.75, 0};
  // The camera's axes come from crossing the view with straight up; a vertical view would make
  // that product zero.
  const Vec forward = (target - eye).Unit(), right = forward.Cross({0, 1, 0}).Unit(), up = right.Cross(forward);
  // Scaling by the height keeps the vertical field of view the same at any size; a wider picture
  // shows more at the sides.
  const double focal = 1.55 * h;
  const Vec light = Vec{-0.5, 0.8, 0.6}.Unit();
  const double turn = degrees * std::numbers::pi / 180;

  for (const Triangle& tri : Scene()) {
    std::array<Vec, 3> world;
    for (int i = 0; i < 3; ++i) world[i] = TurnY(tri.v[i], turn);
    Vec normal = (world[1] - world[0]).Cross(world[2] - world[0]).Unit();
    if (normal.Dot(eye - world[0]) <= 0) continue;  // facing away
    double lambert = std::max(0.0, normal.Dot(light));
    // The light stays put while the normals turn, so faces change brightness from frame to frame;
    // one turned from the light keeps 0.35 of its colour.
    double shade = 0.35 + 0.65 * lambert;
    Colour c{tri.colour.r * shade, tri.colour.g * shade, tri.colour.b * shade};

    std::array<double, 3> sx, sy, sz;
    for (int i = 0; i < 3; ++i) {
      Vec d = world[i] - eye;
      double z = d.Dot(forward);
      // Nothing is clipped at the eye, so every corner must lie in front of it for this division;
      // the scene reaches about 3 units from the axis and the eye stands 7.4 away along z.
      sx[i] = w / 2.0 + focal * d.Dot(right) / z;
      sy[i] = h / 2.0 - focal * d.Dot(up) / z;
      sz[i] = z;
    }
    // Twice the signed area on screen. Its sign cancels in the weights below, and triangles seen
    // edge-on are skipped before anything is divided by it.
    double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::abs(area) < 1e-9) continue;
    int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    int x1 = std::min(w - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    int y1 = std::min(h - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        double px = x + 0.5, py = y + 0.5;
        // The weights of the three corners at the pixel's centre; they sum to 1, and a negative
        // one means the centre lies outside.
        double b0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
        double b1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
        double b2 = 1 - b0 - b1;
        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
        double z = b0 * sz[0] + b1 * sz[1] + b2 * sz[2];
        std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
        // At equal depth the triangle drawn first stays.
        if (z >= depth[at]) continue;
        depth[at] = z;
        colour[at] = c;
      }
  }

  TRenderedFrame frame{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Colour sum{0, 0, 0};
      for (int dy = 0; dy < ss; ++dy)
        for (int dx = 0; dx < ss; ++dx) {
          const Colour& s = colour[std::size_t(y * ss + dy) * std::size_t(w) + std::size_t(x * ss + dx)];
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
        }
      // Averages the four samples and rounds to the nearest byte: a sum of 2.0 gives 0.5, then
      // 127.5 + 0.5, stored as 128.
      auto byte = [](double v) { return std::uint8_t(std::clamp(v / (ss * ss), 0.0, 1.0) * 255 + 0.5); };
      std::uint8_t* p = &frame.RGB[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
      p[0] = byte(sum.r);
      p[1] = byte(sum.g);
      p[2] = byte(sum.b);
    }
  return frame;
}
