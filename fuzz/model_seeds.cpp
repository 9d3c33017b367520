// Writers of small model files in each format, enough of each for the importer to read the mesh.
#include "model_seeds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Turns a small triangle mesh into complete model files in memory, both text and binary, and
// returns each as a string. Text writers format their floats through one number helper, while
// binary writers copy raw values through one byte helper, so the argument's type fixes the field's
// width. The two glTF forms share one buffer and one JSON builder, and the two FBX forms walk one
// node tree. No state is kept between calls. The writers index the mesh unchecked, so triangle
// indices must lie inside the positions, and each position needs its normal.
std::string number(double v) {
  char text[32];
  // Nine significant digits are enough for a float to read back as exactly the same value. The
  // longest result, such as -1.17549435e-38, fits well inside the 32 characters.
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

template <typename T>
void appendBytes(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the build machine is little-endian, as the formats
  out.append(bytes, sizeof(T));
}

// Takes the cross product of the edges from the first corner, so the normal follows the corner
// order. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and swapping the last two gives (0,0,-1).
std::array<float, 3> facetNormal(const SeedMesh& mesh, const std::array<std::int32_t, 3>& t) {
  const auto& a = mesh.positions[static_cast<std::size_t>(t[0])];
  const auto& b = mesh.positions[static_cast<std::size_t>(t[1])];
  const auto& c = mesh.positions[static_cast<std::size_t>(t[2])];
  const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double f[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                       e[0] * f[1] - e[1] * f[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area has no direction and gets a zero normal instead of a division by zero.
  // Written as a negation, the test also catches a NaN length.
  if (!(length > 0.0)) return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
          static_cast<float>(n[2] / length)};
}

std::string triple(const std::array<float, 3>& v, const char* between) {
  return number(v[0]) + between + number(v[1]) + between + number(v[2]);
}

// Packs each three bytes into a 24-bit group and writes it as four 6-bit digits. A short last
// group is filled with zero bits and padded with '=', so the single byte 0x01 becomes "AQ==".
std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended over the
    // rest of the group.
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return out;
}

// The glTF buffer: positions, normals, then 16-bit indices; and the JSON that describes it.
std::string gltfBuffer(const SeedMesh& mesh) {
  std::string buffer;
  for (const auto& p : mesh.positions)
    for (float c : p) appendBytes(buffer, c);
  for (const auto& n : mesh.normals)
    for (float c : n) appendBytes(buffer, c);
  // Indices are cut to 16 bits, so a mesh must have at most 65536 positions. They come last so
  // that the floats before them stay 4-byte aligned. An odd number of triangles leaves the size
  // two bytes off a multiple of four, which the zero padding makes up.
  for (const auto& t : mesh.triangles)
    for (std::int32_t i : t) appendBytes(buffer, static_cast<std::uint16_t>(i));
  while (buffer.size() % 4 != 0) buffer += '\0';
  return buffer;
}

// Describes the layout gltfBuffer wrote, so the two must change together. The uri argument is
// either empty or a whole "uri" member with its trailing comma, because it is pasted directly
// before "byteLength". The parent node makes a quarter turn about Y, and the negative X scale of
// its child mirrors the mesh.
std::string gltfJson(const SeedMesh& mesh, std::size_t bufferSize, const std::string& uri) {
  // A position or a normal takes three 4-byte floats, and a triangle three 2-byte indices. The
  // index length leaves out the padding, while bufferSize includes it.
  const std::size_t vertexBytes = mesh.positions.size() * 12;
  const std::size_t indexBytes = mesh.triangles.size() * 6;
  // Bounds start from the first position, so the mesh must not be empty. glTF requires min and max
  // on the POSITION accessor.
  std::array<float, 3> low = mesh.positions[0], high = low;
  for (const auto& p : mesh.positions)
    for (int k = 0; k < 3; ++k) {
      low[k] = std::fmin(low[k], p[k]);
      high[k] = std::fmax(high[k], p[k]);
    }
  // One count serves both the position and the normal accessor.
  const std::string n = std::to_string(mesh.positions.size());
  return R"({"asset":{"version":"2.0","generator":"quorvane-fuzz-seeds"},"scene":0,)"
         R"("scenes":[{"nodes":[0]}],)"
         R"("nodes":[{"children":[1],"rotation":[0,0.7071068,0,0.7071068]},)"
         R"({"mesh":0,"translation":[0.5,0,0],"scale":[-1,2,1]}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" +
         n + R"(,"type":"VEC3","min":[)" + triple(low, ",") + R"(],"max":[)" + triple(high, ",") +
         R"(]},{"bufferView":1,"componentType":5126,"count":)" + n +
         R"(,"type":"VEC3"},{"bufferView":2,"componentType":5123,"count":)" +
         std::to_string(mesh.triangles.size() * 3) + R"(,"type":"SCALAR"}],)" +
         R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" +
         std::to_string(vertexBytes) + R"(},{"buffer":0,"byteOffset":)" +
         std::to_string(vertexBytes) + R"(,"byteLength":)" + std::to_string(vertexBytes) +
         R"(},{"buffer":0,"byteOffset":)" + std::to_string(2 * vertexBytes) + R"(,"byteLength":)" +
         std::to_string(indexBytes) + R"(}],)" + R"("buffers":[{)" + uri + R"("byteLength":)" +
         std::to_string(bufferSize) + "}]}";
}

}  // namespace

std::string objText(const SeedMesh& mesh) {
  std::string text = "# a patch of the face, written by quorvane-fuzz-seeds\no patch\n";
  for (const auto& p : mesh.positions) text += "v " + triple(p, " ") + "\n";
  for (const auto& n : mesh.normals) text += "vn " + triple(n, " ") + "\n";
  text += "vt 0 0\nvt 1 0\nvt 1 1\nusemtl skin\ns 1\n";
  for (const auto& t : mesh.triangles) {
    text += "f";
    // OBJ counts from 1, and position and normal share an index, while the texture corner stays at
    // 1. Triangle {0, 1, 2} becomes "f 1/1/1 2/1/2 3/1/3".
    for (std::int32_t i : t) text += " " + std::to_string(i + 1) + "/1/" + std::to_string(i + 1);
    text += "\n";
  }
  // A quad and a concave outline named from the end, in the other corner forms.
  text += "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0.5 0.4 0\r\nv 0 1 0\r\n";
  // Negative indices count back from the latest vertex, so -5 is the first of the five just
  // written and -1 the last. The quad skips -2, the point (0.5, 0.4, 0) that makes the second
  // outline concave. In "-5//-1" the texture index is left out and -1 names the mesh's last
  // normal.
  text += "f -5 -4 -3 -1 # a quad\r\nf -5//-1 -4//-1 -3//-1 -2//-1 -1//-1\n";
  return text;
}

std::string stlText(const SeedMesh& mesh) {
  std::string text = "solid patch\n";
  for (const auto& t : mesh.triangles) {
    // STL holds one normal per facet, so it is computed from the corners and mesh.normals goes
    // unused.
    text += "  facet normal " + triple(facetNormal(mesh, t), " ") + "\n    outer loop\n";
    for (std::int32_t i : t)
      text += "      vertex " + triple(mesh.positions[static_cast<std::size_t>(i)], " ") + "\n";
    text += "    endloop\n  endfacet\n";
  }
  return text + "endsolid patch\n";
}

std::string stlBinary(const SeedMesh& mesh) {
  std::string bytes = "binary STL: a patch of the face, written by quorvane-fuzz-seeds";
  // The header is exactly 80 bytes, with the triangle count right behind it. Its text does not
  // begin with "solid", the word that opens a text STL.
  bytes.resize(80, ' ');
  appendBytes(bytes, static_cast<std::uint32_t>(mesh.triangles.size()));
  // Each facet takes 50 bytes: 12 for the normal, 36 for the corners and 2 for the attribute
  // count. Two triangles make a file of 80 + 4 + 100 = 184 bytes.
  for (const auto& t : mesh.triangles) {
    for (float c : facetNormal(mesh, t)) appendBytes(bytes, c);
    for (std::int32_t i : t)
      for (float c : mesh.positions[static_cast<std::size_t>(i)]) appendBytes(bytes, c);
    appendBytes(bytes, std::uint16_t{0});
  }
  return bytes;
}

namespace {
// The property order and types here are the contract for both bodies: six floats per vertex, then
// per face a one-byte count and 4-byte indices. The header ends with a single newline, and binary
// data begins at the very next byte.
std::string plyHeader(const SeedMesh& mesh, const char* format) {
  return std::string("ply\nformat ") + format +
         " 1.0\ncomment a patch of the face, written by quorvane-fuzz-seeds\nelement vertex " +
         std::to_string(mesh.positions.size()) +
         "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\n"
         "property float ny\nproperty float nz\nelement face " +
         std::to_string(mesh.triangles.size()) +
         "\nproperty list uchar int vertex_indices\nend_header\n";
}
}  // namespace

std::string plyText(const SeedMesh& mesh) {
  std::string text = plyHeader(mesh, "ascii");
  for (std::size_t i = 0; i < mesh.positions.size(); ++i)
    text += triple(mesh.positions[i], " ") + " " + triple(mesh.normals[i], " ") + "\n";
  for (const auto& t : mesh.triangles)
    text += "3 " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) +
            "\n";
  return text;
}

std::string plyBinary(const SeedMesh& mesh) {
  std::string bytes = plyHeader(mesh, "binary_little_endian");
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    for (float c : mesh.positions[i]) appendBytes(bytes, c);
    for (float c : mesh.normals[i]) appendBytes(bytes, c);
  }
  for (const auto& t : mesh.triangles) {
    // The count must be one byte, to match "uchar" in the header, which makes each face 1 + 12 =
    // 13 bytes.
    appendBytes(bytes, std::uint8_t{3});
    for (std::int32_t i : t) appendBytes(bytes, i);
  }
  return bytes;
}

std::string gltfText(const SeedMesh& mesh) {
  const std::string buffer = gltfBuffer(mesh);
  // The length passed is that of the raw buffer, not of its longer base64 text, since byteLength
  // counts decoded bytes.
  return gltfJson(mesh, buffer.size(),
                  R"("uri":"data:application/octet-stream;base64,)" + base64(buffer) + "\",") +
         "\n";
}

std::string glbBinary(const SeedMesh& mesh) {
  const std::string buffer = gltfBuffer(mesh);
  // With no uri, the JSON's only buffer refers to the binary chunk that follows. GLB chunks must
  // end on a 4-byte boundary, so the JSON is padded with spaces, which its parser ignores;
  // gltfBuffer has already padded the other chunk.
  std::string json = gltfJson(mesh, buffer.size(), "");
  while (json.size() % 4 != 0) json += ' ';
  std::string bytes = "glTF";
  appendBytes(bytes, std::uint32_t{2});
  // The total covers the 12-byte file header and an 8-byte header for each chunk. With 1000 bytes
  // of JSON and an 80-byte buffer it is 1108.
  appendBytes(bytes, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
  appendBytes(bytes, static_cast<std::uint32_t>(json.size()));
  bytes += "JSON" + json;
  appendBytes(bytes, static_cast<std::uint32_t>(buffer.size()));
  // The explicit length keeps the zero byte that completes the four-byte chunk type.
  bytes += std::string("BIN\0", 4) + buffer;
  return bytes;
}

std::string colladaText(const SeedMesh& mesh) {
  std::string positions, normals, indices;
  for (const auto& p : mesh.positions) positions += triple(p, " ") + " ";
  for (const auto& n : mesh.normals) normals += triple(n, " ") + " ";
  // Each index is written twice because the position and normal inputs sit at offsets 0 and 1.
  // Triangle {0, 1, 2} becomes "0 0 1 1 2 2".
  for (const auto& t : mesh.triangles)
    for (std::int32_t i : t) indices += std::to_string(i) + " " + std::to_string(i) + " ";
  const std::string n = std::to_string(mesh.positions.size());
  // Counts single floats, where n counts triples; both serve positions and normals alike.
  const std::string values = std::to_string(mesh.positions.size() * 3);
  const auto source = [&](const char* id, const std::string& list) {
    return std::string("<source id=\"") + id + "\"><float_array id=\"" + id + "-array\" count=\"" +
           values + "\">" + list + "</float_array><technique_common><accessor source=\"#" + id +
           "-array\" count=\"" + n +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
           "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common>"
           "</source>\n";
  };
  // The inner node mirrors X first, then the outer matrix, written row by row, makes a quarter
  // turn about Z and shifts X by 0.5. The point (1,0,0) goes to (-1,0,0) and ends at (0.5,-1,0).
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
         "<asset><contributor><authoring_tool>quorvane-fuzz-seeds</authoring_tool></contributor>"
         "<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis></asset>\n"
         "<library_geometries><geometry id=\"patch\"><mesh>\n" +
         source("positions", positions) + source("normals", normals) +
         "<vertices id=\"vertices\"><input semantic=\"POSITION\" source=\"#positions\"/>"
         "</vertices>\n<triangles count=\"" +
         std::to_string(mesh.triangles.size()) +
         "\"><input semantic=\"VERTEX\" source=\"#vertices\" offset=\"0\"/>"
         "<input semantic=\"NORMAL\" source=\"#normals\" offset=\"1\"/><p>" +
         indices +
         "</p></triangles>\n</mesh></geometry></library_geometries>\n"
         "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"turned\">"
         "<matrix>0 -1 0 0.5 1 0 0 0 0 0 1 0 0 0 0 1</matrix>"
         "<node id=\"mirrored\"><scale>-1 1 1</scale><instance_geometry url=\"#patch\"/></node>"
         "</node></visual_scene></library_visual_scenes>\n"
         "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
}

namespace {
// The FBX node tree of one mesh, as text or binary.
struct FbxProperty {
  // Selects the member that holds the value: whole for 'I' and 'L', text for 'S', and one of the
  // lists for 'd' and 'i'. The binary writer also emits this letter as the type code.
  char type;  // 'I', 'L', 'S', 'd' (doubles), 'i' (ints)
  std::int64_t whole = 0;
  std::string text;
  std::vector<double> doubles;
  std::vector<std::int32_t> ints;
};

struct FbxNode {
  std::string name;
  std::vector<FbxProperty> properties;
  std::vector<FbxNode> children;
};

// The value is held in 64 bits either way; type decides whether the binary form takes four bytes
// or eight.
FbxProperty fbxInt(std::int64_t v, char type = 'I') { return {type, v, {}, {}, {}}; }
FbxProperty fbxString(std::string s) { return {'S', 0, std::move(s), {}, {}}; }

// Builds the same tree for both forms; binary changes only how object names are joined.
std::vector<FbxNode> fbxTree(const SeedMesh& mesh, bool binary) {
  FbxProperty vertices{'d', 0, {}, {}, {}}, polygons{'i', 0, {}, {}, {}};
  for (const auto& p : mesh.positions)
    for (float c : p) vertices.doubles.push_back(c);
  for (const auto& t : mesh.triangles) {
    polygons.ints.push_back(t[0]);
    polygons.ints.push_back(t[1]);
    // Plain negation could not mark index 0, but -1 - 0 gives -1, and index 2 gives -3.
    polygons.ints.push_back(-1 - t[2]);  // the last corner of a polygon, negated and less one
  }
  // Names are "class::name" in text and "name\0\1class" in binary.
  const auto named = [binary](const char* kind, const char* name) {
    // The separator begins with a zero byte, so its length is given; as a plain C string it would
    // be empty.
    return binary ? std::string(name) + std::string("\0\1", 2) + kind
                  : std::string(kind) + "::" + name;
  };
  // The connections tie the parts together by id: geometry 1000 belongs to model 2000, and the
  // model to the root, 0. Changing an id in Objects means changing it here too.
  return {
      {"FBXHeaderExtension",
       {},
       {{"FBXHeaderVersion", {fbxInt(1003)}, {}}, {"FBXVersion", {fbxInt(7400)}, {}}}},
      {"Objects",
       {},
       {{"Geometry",
         {fbxInt(1000, 'L'), fbxString(named("Geometry", "patch")), fbxString("Mesh")},
         {{"Vertices", {vertices}, {}}, {"PolygonVertexIndex", {polygons}, {}}}},
        {"Model",
         {fbxInt(2000, 'L'), fbxString(named("Model", "patch")), fbxString("Mesh")},
         {{"Version", {fbxInt(232)}, {}}}}}},
      {"Connections",
       {},
       {{"C", {fbxString("OO"), fbxInt(1000, 'L'), fbxInt(2000, 'L')}, {}},
        {"C", {fbxString("OO"), fbxInt(2000, 'L'), fbxInt(0, 'L')}, {}}}},
  };
}

// Writes the name, the properties separated by commas, then any children in braces one tab deeper.
// An array carries its length ahead of its values, as in "*9 {".
void appendFbxText(std::string& out, const FbxNode& node, const std::string& indent) {
  out += indent + node.name + ": ";
  for (std::size_t i = 0; i < node.properties.size(); ++i) {
    const FbxProperty& p = node.properties[i];
    if (i > 0) out += ", ";
    if (p.type == 'S') out += "\"" + p.text + "\"";
    if (p.type == 'I' || p.type == 'L') out += std::to_string(p.whole);
    if (p.type == 'd' || p.type == 'i') {
      const std::size_t count = p.type == 'd' ? p.doubles.size() : p.ints.size();
      out += "*" + std::to_string(count) + " {\n" + indent + "\ta: ";
      for (std::size_t k = 0; k < count; ++k)
        out +=
            (k > 0 ? "," : "") + (p.type == 'd' ? number(p.doubles[k]) : std::to_string(p.ints[k]));
      out += "\n" + indent + "}";
    }
  }
  if (!node.children.empty()) {
    out += " {\n";
    for (const FbxNode& child : node.children) appendFbxText(out, child, indent + "\t");
    out += indent + "}";
  }
  out += "\n";
}

// Writes a 13-byte header, the name, the properties and then the children. The end offset counts
// from the start of the file, so out must hold everything written so far, not a fragment.
void appendFbxBinary(std::string& out, const FbxNode& node) {
  // Properties are gathered apart first, because the header before them needs their total size.
  std::string properties;
  for (const FbxProperty& p : node.properties) {
    properties += p.type;
    if (p.type == 'I') appendBytes(properties, static_cast<std::int32_t>(p.whole));
    if (p.type == 'L') appendBytes(properties, p.whole);
    if (p.type == 'S') {
      appendBytes(properties, static_cast<std::uint32_t>(p.text.size()));
      properties += p.text;
    }
    if (p.type == 'd' || p.type == 'i') {
      const std::size_t count = p.type == 'd' ? p.doubles.size() : p.ints.size();
      appendBytes(properties, static_cast<std::uint32_t>(count));
      appendBytes(properties, std::uint32_t{0});  // stored as they are, not compressed
      // The size in bytes follows from the count: three positions give 9 doubles, or 72 bytes.
      appendBytes(properties, static_cast<std::uint32_t>(count * (p.type == 'd' ? 8 : 4)));
      for (std::size_t k = 0; k < count; ++k) {
        if (p.type == 'd') appendBytes(properties, p.doubles[k]);
        if (p.type == 'i') appendBytes(properties, p.ints[k]);
      }
    }
  }
  // Kept as an index, not a pointer, because out may reallocate as it grows.
  const std::size_t start = out.size();
  appendBytes(out, std::uint32_t{0});  // its end, filled in below
  appendBytes(out, static_cast<std::uint32_t>(node.properties.size()));
  appendBytes(out, static_cast<std::uint32_t>(properties.size()));
  // The name's length has one byte, so a name must stay within 255 characters.
  out += static_cast<char>(node.name.size());
  out += node.name + properties;
  if (!node.children.empty()) {
    for (const FbxNode& child : node.children) appendFbxBinary(out, child);
    // A record of 13 zero bytes, the size of an empty header, closes the list of children.
    out += std::string(13, '\0');
  }
  const auto end = static_cast<std::uint32_t>(out.size());
  // The end is known only once the children are written. The first top-level node starts at byte
  // 27 and takes 31 bytes of its own, 34 and 28 for its children and 13 for the closing record, so
  // its end is 133.
  std::memcpy(&out[start], &end, sizeof end);
}
}  // namespace

std::string fbxText(const SeedMesh& mesh) {
  std::string text =
      "; FBX 7.4.0 project file\n; a patch of the face, written by quorvane-fuzz-seeds\n";
  for (const FbxNode& node : fbxTree(mesh, false)) appendFbxText(text, node, "");
  return text;
}

std::string fbxBinary(const SeedMesh& mesh) {
  // The length is given because the signature contains zero bytes; with the 4-byte version after
  // it, the nodes begin at byte 27.
  std::string bytes("Kaydara FBX Binary  \0\x1a\0", 23);
  appendBytes(bytes, std::uint32_t{7400});
  for (const FbxNode& node : fbxTree(mesh, true)) appendFbxBinary(bytes, node);
  // The top-level nodes form a list too, closed by the same zero record.
  return bytes + std::string(13, '\0');
}
