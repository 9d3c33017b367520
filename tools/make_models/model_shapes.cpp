// The test models built from boxes, cylinders, ellipsoids and a ring, as OBJ text.
#include "model_shapes.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds each model by appending v and f lines to one ObjText. A solid takes the next free index
// as its base, writes its vertices, then writes its faces as offsets from that base, so solids can
// follow one another in one text. They are not merged and may overlap.
constexpr double pi = 3.14159265358979323846;

// Vertices and faces, one-based as OBJ has them.
struct ObjText {
  std::string text;
  // Doubles as the index of the newest vertex, so vertices + 1 is the next solid's base.
  int vertices = 0;

  int vertex(double x, double y, double z) {
    char line[96];
    std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", x, y, z);
    text += line;
    return ++vertices;
  }
  void face(std::initializer_list<int> corners) {
    text += "f";
    for (int c : corners) {
      text += ' ';
      text += std::to_string(c);
    }
    text += "\n";
  }

  // An axis-aligned box from low to high.
  void box(double x0, double y0, double z0, double x1, double y1, double z1) {
    const int b = vertices + 1;
    // Bits 0, 1 and 2 of k choose the high x, y and z: k = 5 gives (x1, y0, z1).
    for (int k = 0; k < 8; ++k) vertex((k & 1) ? x1 : x0, (k & 2) ? y1 : y0, (k & 4) ? z1 : z0);
    // Corners run counter-clockwise seen from outside, provided each low bound is below its high
    // one.
    face({b + 0, b + 2, b + 3, b + 1});  // -z
    face({b + 4, b + 5, b + 7, b + 6});  // +z
    face({b + 0, b + 1, b + 5, b + 4});  // -y
    face({b + 2, b + 6, b + 7, b + 3});  // +y
    face({b + 0, b + 4, b + 6, b + 2});  // -x
    face({b + 1, b + 3, b + 7, b + 5});  // +x
  }

  // A closed surface over (s, t) in [0, 1] x [0, 1], s around (wrapping), t from pole to pole
  // or around again when wrapsT.
  void grid(int ns, int nt, bool wrapsT, const std::function<void(double, double, double*)>& at) {
    // When t wraps, a row at t = 1 would repeat row 0, so it is left out: the torus gets 20 rows,
    // an ellipsoid 13.
    const int rows = wrapsT ? nt : nt + 1;
    const int b = vertices + 1;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < ns; ++i) {
        double p[3];
        at(static_cast<double>(i) / ns, static_cast<double>(j) / nt, p);
        vertex(p[0], p[1], p[2]);
      }
    }
    for (int j = 0; j < nt; ++j) {
      const int j1 = wrapsT ? (j + 1) % nt : j + 1;
      for (int i = 0; i < ns; ++i) {
        const int i1 = (i + 1) % ns;
        // At a pole the row's ns vertices coincide, so the quads touching it collapse to
        // triangles.
        face({b + j * ns + i, b + j * ns + i1, b + j1 * ns + i1, b + j1 * ns + i});
      }
    }
  }

  void ellipsoid(double cx, double cy, double cz, double rx, double ry, double rz) {
    grid(24, 12, false, [=](double s, double t, double* p) {
      const double a = 2.0 * pi * s, b = pi * t;
      p[0] = cx + rx * std::sin(b) * std::cos(a);
      p[1] = cy - ry * std::cos(b);
      p[2] = cz + rz * std::sin(b) * std::sin(a);
    });
  }

  // A wheel: a cylinder along z.
  void wheel(double cx, double cy, double z0, double z1, double r) {
    constexpr int n = 16;
    const int b = vertices + 1;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * pi * i / n;
      // Each step adds a pair, z0 then z1, so rim point i sits at b + 2i and b + 2i + 1.
      vertex(cx + r * std::cos(a), cy + r * std::sin(a), z0);
      vertex(cx + r * std::cos(a), cy + r * std::sin(a), z1);
    }
    for (int i = 0; i < n; ++i) {
      const int i1 = (i + 1) % n;
      face({b + 2 * i, b + 2 * i1, b + 2 * i1 + 1, b + 2 * i + 1});
    }
    const int c0 = vertex(cx, cy, z0), c1 = vertex(cx, cy, z1);
    for (int i = 0; i < n; ++i) {
      const int i1 = (i + 1) % n;
      face({c0, b + 2 * i1, b + 2 * i});
      face({c1, b + 2 * i + 1, b + 2 * i1 + 1});
    }
  }
};

}  // namespace

std::string boxTruckObj() {
  ObjText obj;
  obj.text = "# a box truck: cargo box, cab and four wheels\n";
  obj.box(-2.0, 0.35, -0.9, 1.0, 2.2, 0.9);    // cargo box
  obj.box(1.05, 0.35, -0.85, 2.2, 1.5, 0.85);  // cab
  // Radius 0.4 at height 0.4 rests the wheels on y = 0; their outer faces at z = -0.95 and 0.95
  // stand 0.05 out from the cargo box.
  for (const double x : {-1.3, 1.6})
    for (const double z : {-0.95, 0.7}) obj.wheel(x, 0.4, z, z + 0.25, 0.4);
  return obj.text;
}

std::string duckObj() {
  ObjText obj;
  obj.text = "# a duck-like blob: body, head and beak\n";
  obj.ellipsoid(0.0, 0.6, 0.0, 1.2, 0.6, 0.75);      // body
  obj.ellipsoid(0.85, 1.45, 0.0, 0.45, 0.45, 0.42);  // head
  obj.ellipsoid(1.35, 1.38, 0.0, 0.3, 0.08, 0.18);   // beak
  obj.ellipsoid(-1.1, 0.85, 0.0, 0.3, 0.15, 0.3);    // tail
  return obj.text;
}

std::string torusObj() {
  ObjText obj;
  obj.text = "# a torus about the y axis\n";
  // The tube of radius 0.38 follows a unit circle, so distance from the axis runs from 0.62 to
  // 1.38.
  obj.grid(40, 20, true, [](double s, double t, double* p) {
    const double a = 2.0 * pi * s, b = 2.0 * pi * t;
    const double ring = 1.0 + 0.38 * std::cos(b);
    p[0] = ring * std::cos(a);
    p[1] = 0.38 * std::sin(b);
    p[2] = ring * std::sin(a);
  });
  return obj.text;
}

std::vector<ModelShape> modelShapes() {
  return {{"truck", boxTruckObj()}, {"duck", duckObj()}, {"torus", torusObj()}};
}
