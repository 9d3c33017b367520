// The frame fuzzer's input: a camera, the carriers' first vertices and a small face mesh, as bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "state/camera.h"
#include "state/mesh.h"

// Byte layout, every float as its 4 little-endian bytes (any bits: NaN, inf,
// subnormals); bytes past the end of the input read as zero:
//   camera         6 floats: x, y, z, roll, pitch, yaw
//   flags          1 byte, see below
//   light carrier  3 vertices of x, y, z (mesh 1)
//   flare carrier  3 vertices of x, y, z (mesh 2)
//   vertexCount    1 byte (0..255)
//   faceCount      1 byte (0..255; none without vertices)
//   vertices       vertexCount of x, y, z, nx, ny, nz, then u, v with faceUvFromInput
//   faces          faceCount of 3 index bytes, each taken modulo vertexCount
struct FrameInput {
  static constexpr std::uint8_t faceUvFromInput = 1;  // else u, v by the planar projection
  static constexpr std::uint8_t advanceBumps = 2;     // advanceBumpFrame before the frames

  struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
  };
  struct Point {
    float x, y, z;
  };

  Camera camera{};
  std::uint8_t flags = 0;
  Point lightCarrier[3]{};
  Point flareCarrier[3]{};
  std::vector<Vertex> vertices;
  std::vector<MeshFace> faces;  // only vertexIndex is carried
};

namespace frame_input_detail {
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  float number() {
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) bits |= std::uint32_t{byte()} << shift;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

inline void putByte(std::string& out, std::uint8_t value) { out += static_cast<char>(value); }
inline void putNumber(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8)
    putByte(out, static_cast<std::uint8_t>(bits >> shift));
}
}  // namespace frame_input_detail

inline FrameInput decodeFrameInput(const std::uint8_t* data, std::size_t size) {
  frame_input_detail::ByteReader in(data, size);
  FrameInput frame;
  Camera& c = frame.camera;
  for (float* field : {&c.x, &c.y, &c.z, &c.roll, &c.pitch, &c.yaw}) *field = in.number();
  frame.flags = in.byte();
  for (FrameInput::Point* carrier : {frame.lightCarrier, frame.flareCarrier}) {
    for (int k = 0; k < 3; ++k) carrier[k] = {in.number(), in.number(), in.number()};
  }
  const int vertexCount = in.byte();
  const int faceCount = vertexCount == 0 ? 0 : in.byte();
  const bool uvGiven = (frame.flags & FrameInput::faceUvFromInput) != 0;
  frame.vertices.resize(static_cast<std::size_t>(vertexCount));
  for (FrameInput::Vertex& v : frame.vertices) {
    for (float* word : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz}) *word = in.number();
    v.u = uvGiven ? in.number() : 0.0f;
    v.v = uvGiven ? in.number() : 0.0f;
  }
  frame.faces.resize(static_cast<std::size_t>(faceCount));
  for (MeshFace& face : frame.faces) {
    face = MeshFace{};
    for (std::int32_t& index : face.vertexIndex) index = in.byte() % vertexCount;
  }
  return frame;
}

// The bytes that decode to frame (at most 255 vertices and faces are kept).
inline std::string encodeFrameInput(const FrameInput& frame) {
  using frame_input_detail::putByte;
  using frame_input_detail::putNumber;
  std::string out;
  const Camera& c = frame.camera;
  for (float field : {c.x, c.y, c.z, c.roll, c.pitch, c.yaw}) putNumber(out, field);
  putByte(out, frame.flags);
  for (const FrameInput::Point* carrier : {frame.lightCarrier, frame.flareCarrier}) {
    for (int k = 0; k < 3; ++k) {
      for (float word : {carrier[k].x, carrier[k].y, carrier[k].z}) putNumber(out, word);
    }
  }
  const std::size_t vertexCount = std::min<std::size_t>(frame.vertices.size(), 255);
  const std::size_t faceCount =
      vertexCount == 0 ? 0 : std::min<std::size_t>(frame.faces.size(), 255);
  putByte(out, static_cast<std::uint8_t>(vertexCount));
  if (vertexCount > 0) putByte(out, static_cast<std::uint8_t>(faceCount));
  for (std::size_t i = 0; i < vertexCount; ++i) {
    const FrameInput::Vertex& v = frame.vertices[i];
    for (float word : {v.x, v.y, v.z, v.nx, v.ny, v.nz}) putNumber(out, word);
    if ((frame.flags & FrameInput::faceUvFromInput) != 0) {
      putNumber(out, v.u);
      putNumber(out, v.v);
    }
  }
  for (std::size_t i = 0; i < faceCount; ++i) {
    for (std::int32_t index : frame.faces[i].vertexIndex) {
      putByte(out, static_cast<std::uint8_t>(index));
    }
  }
  return out;
}
