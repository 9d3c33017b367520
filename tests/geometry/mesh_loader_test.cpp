// Object-file loader: layouts that load the same mesh, faults and their errors, number forms.
#include "geometry/mesh_loader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "support/object_file_fixture.h"
#include "support/run_program.h"

namespace {
// What one parse leaves behind: the result code, the mesh, and the problem with its line and
// reason. The tests check them together, because a refusal also has rules for the state of the
// mesh.
struct Parsed {
  MeshLoadError error;
  Mesh mesh;
  FileProblem problem;
};

// Parses from memory, so a case needs no file on disk. The mesh and the problem are filled in
// place inside the returned record, and the initial error value is replaced by what parseMesh
// returns.
Parsed parse(const std::string& text) {
  std::istringstream in(text);
  Parsed parsed{MeshLoadError::none, {}, {}};
  parsed.error = parseMesh(parsed.mesh, in, &parsed.problem);
  return parsed;
}

// The sizes are compared first so that memcmp cannot run past the shorter vector. Comparing bytes
// is stricter than comparing floats: -0 and +0 differ, while a NaN equals a NaN with the same
// bits. Padding bytes would count too, so this suits records without padding.
template <typename T>
bool sameRecords(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Bit for bit: counts, both vertex arrays and the faces.
bool sameMesh(const Mesh& a, const Mesh& b) {
  // offsetX is not compared; the loader leaves it as the caller set it.
  return a.vertexCount == b.vertexCount && a.faceCount == b.faceCount &&
         sameRecords(a.modelVertices, b.modelVertices) &&
         sameRecords(a.viewVertices, b.viewVertices) && sameRecords(a.faces, b.faces);
}

// Works on its own copy of the text, so calls can be nested to replace one separator after the
// other.
std::string replaceAll(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// Gives names to the result codes so that a failed EXPECT_STREQ prints words instead of raw enum
// values. There is no default label, so a compiler that checks enum switches can point out a new
// enumerator; the "?" covers a value outside the listed ones.
const char* errorName(MeshLoadError error) {
  switch (error) {
    case MeshLoadError::none:
      return "none";
    case MeshLoadError::unableToOpen:
      return "unableToOpen";
    case MeshLoadError::invalidObject:
      return "invalidObject";
    case MeshLoadError::onlyTriangles:
      return "onlyTriangles";
  }
  return "?";
}

// Takes a fresh tiny object, applies one change and writes it as text. A lambda passed here must
// not capture, because the parameter is a plain function pointer.
std::string tinyWith(void (*change)(ObjectFile&)) {
  ObjectFile object = tinyObject();
  change(object);
  return objectFileText(object);
}

struct SameMeshCase {
  const char* name;
  std::string text;
};

// One refused file with the full account expected of it: result code, line and exact wording of
// the reason.
struct LoadCase {
  const char* name;
  std::string text;
  MeshLoadError expected;
  int line;  // where the problem says it went wrong (0: no line)
  std::string reason;
};

// Files that must load exactly the mesh of the plain tiny object.
TEST(MeshLoader, LayoutsThatLoadTheSameMesh) {
  // The reference for the comparisons below. The counts are checked with ASSERT because two meshes
  // that were both wrongly empty would compare equal and let the cases pass.
  const Parsed plain = parse(objectFileText(tinyObject()));
  ASSERT_EQ(plain.error, MeshLoadError::none);
  ASSERT_EQ(plain.mesh.vertexCount, 4);
  ASSERT_EQ(plain.mesh.faceCount, 2);

  const SameMeshCase cases[] = {
      {"header lines of 78 characters",
       tinyWith([](ObjectFile& o) { o.header.assign(9, std::string(78, 'h')); })},
      {"CRLF line ends, CR not counted toward 78", tinyWith([](ObjectFile& o) {
         // With the CR each line has 79 characters before its line feed. It fits the limit of 78
         // only if the CR is taken as part of the line end.
         o.header.assign(9, std::string(78, 'h'));
         o.vertexLineTail = std::string(78, 't');
         o.lineEnd = "\r\n";
       })},
      {"separators replaced by colons",
       replaceAll(replaceAll(objectFileText(tinyObject()), ';', ':'), ',', ':')},
      {"each list on one line",
       tinyWith([](ObjectFile& o) { o.layout = ObjectLayout::listOnOneLine; })},
      {"one number per line",
       tinyWith([](ObjectFile& o) { o.layout = ObjectLayout::numberPerLine; })},
      {"a stray count after the last vertex is skipped with its line",
       tinyWith([](ObjectFile& o) { o.vertexLineTail = " 9;"; })},
      {"octal counts", tinyWith([](ObjectFile& o) {
         // A leading zero selects octal; 4 and 2 have the same value there, so the mesh must not
         // change.
         o.vertexCountText = "04";
         o.faceCountText = "02";
       })},
      {"hexadecimal and signed counts", tinyWith([](ObjectFile& o) {
         o.vertexCountText = "0x4";
         o.faceCountText = "+0X2";
       })},
      {"a lower-case n before the heading is not the N",
       tinyWith([](ObjectFile& o) { o.gapLines = {"skin material, normal map none"}; })},
      {"a capital N in a material name: normals two lines after it", tinyWith([](ObjectFile& o) {
         // The N of Nickel is the first capital N after the faces. The reader drops the rest of
         // that line and the whole next line, then reads normals. The heading therefore takes the
         // place of the count line, is spelled without a capital N, and the count itself is left
         // out.
         o.gapLines = {"Material Nickel"};
         o.headingLine = "vertex normals follow";
         o.writeNormalCount = false;
       })},
      {"the heading's own count is never read",
       tinyWith([](ObjectFile& o) { o.normalCountText.assign(1, '1'); })},
      {"anything after the normals is ignored",
       tinyWith([](ObjectFile& o) { o.tail = "}\ngarbage 1e39 ;;"; })},
  };
  for (const SameMeshCase& c : cases) {
    const Parsed parsed = parse(c.text);
    EXPECT_EQ(parsed.error, MeshLoadError::none) << c.name;
    EXPECT_TRUE(sameMesh(parsed.mesh, plain.mesh)) << c.name;
  }
}

TEST(MeshLoader, FaultsAndTheirErrors) {
  constexpr MeshLoadError invalid = MeshLoadError::invalidObject;
  constexpr MeshLoadError triangles = MeshLoadError::onlyTriangles;
  const LoadCase cases[] = {
      {"a 79-character header line", tinyWith([](ObjectFile& o) { o.header[4].assign(79, 'h'); }),
       invalid, 5, "a header line is longer than 78 characters"},
      {"a lone CR counts toward the 78", tinyWith([](ObjectFile& o) {
         // The line ends in two CRs and a line feed. Only the last CR belongs to the line end, so
         // 78 letters and one CR are left: 79 characters.
         o.header[8].assign(78, 'h');
         o.header[8] += '\r';
         o.lineEnd = "\r\n";
       }),
       invalid, 9, "a header line is longer than 78 characters"},
      {"only eight header lines", tinyWith([](ObjectFile& o) { o.header.pop_back(); }), invalid, 11,
       "face 0: \",\" is not a 32-bit whole number"},
      {"79 characters after the last vertex",
       tinyWith([](ObjectFile& o) { o.vertexLineTail.assign(79, 't'); }), invalid, 14,
       "the rest of the last vertex line: the line is longer than 78 characters"},
      {"the face count only on the vertex line", tinyWith([](ObjectFile& o) {
         o.vertexLineTail = " 2;";
         o.writeFaceCount = false;
       }),
       invalid, 15, "face 0: \",\" is not a 32-bit whole number"},
      {"a 4-point face after a triangle", tinyWith([](ObjectFile& o) {
         o.faces[1] = {"0", "1", "2", "3"};
       }),
       triangles, 17, "face 1 has 4 points; only triangles are allowed"},
      {"the point count is tested before the indices", tinyWith([](ObjectFile& o) {
         // Index 7 is out of range as well, so the case shows which of the two faults is reported.
         o.faces[0] = {"0", "7", "2", "3"};
       }),
       triangles, 16, "face 0 has 4 points; only triangles are allowed"},
      {"a face that breaks the stream is invalid, whatever its point count",
       tinyWith([](ObjectFile& o) {
         // A point count of 2 would be refused as not a triangle, but the reader still looks for a
         // third index and finds a semicolon. The failed read decides the result.
         o.faces[1] = {"0", "1"};
       }),
       invalid, 17, "face 1: \";\" is not a 32-bit whole number"},
      {"an index equal to the vertex count", tinyWith([](ObjectFile& o) {
         // The four vertices are numbered 0 to 3, so 4 is the first index out of range.
         o.faces[1] = {"0", "2", "4"};
       }),
       invalid, 17, "face 1 names vertex 4; the mesh has 4"},
      {"a negative index", tinyWith([](ObjectFile& o) {
         // -1 is a readable 32-bit number, so the range test has to refuse it, unlike the "x" of
         // the next case, which fails while being read.
         o.faces[0] = {"0", "-1", "2"};
       }),
       invalid, 16, "face 0 names vertex -1; the mesh has 4"},
      {"an unreadable index", tinyWith([](ObjectFile& o) {
         o.faces[0] = {"0", "x", "2"};
       }),
       invalid, 16, "face 0: \"x\" is not a 32-bit whole number"},
      {"a capital N in a name shifts the normals",
       tinyWith([](ObjectFile& o) { o.gapLines = {"Material Nickel"}; }), invalid, 21,
       "the normal of vertex 1: \";\" is not a number a float can hold"},
      {"no capital N after the faces", tinyWith([](ObjectFile& o) { o.headingLine = "normals"; }),
       invalid, 23, "no capital N after the face list: the normals follow the first one"},
      {"an unreadable normal", tinyWith([](ObjectFile& o) { o.vertices[3].nz.assign(1, 'z'); }),
       invalid, 23, "the normal of vertex 3: \"z\" is not a number a float can hold"},
      {"fewer normals than vertices",
       [] {
         std::string text = objectFileText(tinyObject());
         return text.substr(0, text.rfind(',') + 1);
       }(),
       invalid, 22, "the file ends at the normal of vertex 3"},
      {"a negative vertex count", tinyWith([](ObjectFile& o) { o.vertexCountText = "-4"; }),
       invalid, 10, "the vertex count -4 is negative"},
      {"a vertex count the file cannot hold",
       tinyWith([](ObjectFile& o) { o.vertexCountText = "2000000000"; }), invalid, 10,
       "the vertex count 2000000000 is more than the rest of the file can hold"},
      {"a vertex count beyond 32 bits",
       tinyWith([](ObjectFile& o) { o.vertexCountText = "4294967300"; }), invalid, 10,
       "the vertex count: \"4294967300\" is not a 32-bit whole number"},
      {"one vertex more than written",
       tinyWith([](ObjectFile& o) { o.vertexCountText.assign(1, '5'); }), invalid, 17,
       "face 0: \";\" is not a 32-bit whole number"},
      {"a negative face count", tinyWith([](ObjectFile& o) { o.faceCountText = "-1"; }), invalid,
       15, "the face count -1 is negative"},
      {"a face count the file cannot hold",
       tinyWith([](ObjectFile& o) { o.faceCountText = "0x7fffffff"; }), invalid, 15,
       "the face count 2147483647 is more than the rest of the file can hold"},
      {"a coordinate beyond float", tinyWith([](ObjectFile& o) { o.vertices[2].y = "1e39"; }),
       invalid, 13, "vertex 2: \"1e39\" is not a number a float can hold"},
      {"a coordinate beyond double", tinyWith([](ObjectFile& o) { o.vertices[2].y = "1e400"; }),
       invalid, 13, "vertex 2: \"1e400\" is not a number a float can hold"},
      {"a normal beyond float", tinyWith([](ObjectFile& o) { o.vertices[0].nx = "-1e39"; }),
       invalid, 20, "the normal of vertex 0: \"-1e39\" is not a number a float can hold"},
      {"a coordinate just above the largest float",
       tinyWith([](ObjectFile& o) { o.vertices[0].x = "3.4028236e38"; }), invalid, 11,
       "vertex 0: \"3.4028236e38\" is not a number a float can hold"},
      {"an empty file", "", invalid, 0, "the file is empty"},
      {"cut short in the header", "line 1\nline 2\n", invalid, 2,
       "the file ends in the 9 header lines"},
      {"a NUL byte for a coordinate",
       tinyWith([](ObjectFile& o) { o.vertices[1].z.assign(1, '\0'); }), invalid, 12,
       "vertex 1: \"\\x00\" is not a number a float can hold"},
  };
  for (const LoadCase& c : cases) {
    const Parsed parsed = parse(c.text);
    EXPECT_STREQ(errorName(parsed.error), errorName(c.expected)) << c.name;
    EXPECT_EQ(parsed.problem.line, c.line) << c.name;
    EXPECT_EQ(parsed.problem.reason, c.reason) << c.name;
    // A refused mesh is empty even when the fault comes late, such as an unreadable normal of
    // vertex 3, after the vertices and faces have been read.
    EXPECT_EQ(parsed.mesh.vertexCount, 0) << c.name;
    EXPECT_TRUE(parsed.mesh.modelVertices.empty() && parsed.mesh.faces.empty()) << c.name;
  }
}

// A prefix sets the base of a count as in C: "010" is 8 and "0x10" is 16. The object really has
// that many vertices, so a count read in the wrong base would put the reader out of step with the
// lists. "-0" is zero and is not refused as negative.
TEST(MeshLoader, CountsWithBasePrefixes) {
  const struct {
    const char* text;
    int count;
  } cases[] = {{"010", 8}, {"0x10", 16}, {"0xa", 10}, {"-0", 0}};
  for (const auto& c : cases) {
    ObjectFile object = stripObject(c.count);
    // Without vertices a face would name one that does not exist.
    if (c.count == 0) object.faces.clear();
    object.vertexCountText = c.text;
    const Parsed parsed = parse(objectFileText(object));
    ASSERT_EQ(parsed.error, MeshLoadError::none) << c.text;
    EXPECT_EQ(parsed.mesh.vertexCount, c.count) << c.text;
    EXPECT_EQ(parsed.mesh.modelVertices.size(), std::size_t(c.count)) << c.text;
    EXPECT_EQ(parsed.mesh.viewVertices.size(), std::size_t(c.count)) << c.text;
    // back() needs a vertex to return. The last vertex has its own index as x, 7 for a count of 8,
    // which shows that the list was read to its end.
    if (c.count > 0) {
      EXPECT_EQ(parsed.mesh.modelVertices.back().x, float(c.count - 1)) << c.text;
    }
  }
}

// With no vertices no normal is read: a heading that ends the file without a
// line end still loads, and so does an N that is the face count's separator
// (the search tests the character read last before reading another).
TEST(MeshLoader, AnObjectWithNothingInItLoadsEmpty) {
  const std::string header = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  // The first text ends right after the normals' count, without a line feed. In the second the N
  // directly follows the face count 0, so the reader already holds it when the search begins.
  for (const std::string& text : {header + "0;\n0;\nNormals\n0;", header + "0;\n0N\nheading\n"}) {
    const Parsed parsed = parse(text);
    EXPECT_EQ(parsed.error, MeshLoadError::none) << text;
    EXPECT_EQ(parsed.mesh.faceCount, 0);
  }
}

// Integers at the limits of 32 bits in every base, read as the first face's
// point count: 3 loads, any other value is refused as not a triangle, and a
// value beyond 32 bits fails the stream (an invalid object).
TEST(MeshLoader, IntegersUpToTheLimitsOf32Bits) {
  const MeshLoadError none = MeshLoadError::none, invalid = MeshLoadError::invalidObject,
                      notTriangle = MeshLoadError::onlyTriangles;
  // The octal and hexadecimal entries repeat the decimal limits: 017777777777 and 0x7fffffff are
  // both 2147483647. 4294967299 and 0x100000003 are 2^32 + 3, so a reader that kept only the low
  // 32 bits would see 3 and wrongly load a triangle.
  const struct {
    const char* pointCount;
    MeshLoadError expected;
  } cases[] = {
      {"3", none},
      {"+3", none},
      {"03", none},
      {"0x3", none},
      {"0X3", none},
      {"000000000000000000000003", none},
      {"0x000000000000000000000003", none},
      {"1000000003", notTriangle},
      {"2147483647", notTriangle},
      {"-2147483648", notTriangle},
      {"017777777777", notTriangle},
      {"-020000000000", notTriangle},
      {"0x7fffffff", notTriangle},
      {"-0x80000000", notTriangle},
      {"2147483648", invalid},
      {"-2147483649", invalid},
      {"4294967299", invalid},
      {"99999999999999999999999", invalid},
      {"020000000000", invalid},
      {"0x80000000", invalid},
      {"0x100000003", invalid},
  };
  const std::string plain = objectFileText(tinyObject());
  const std::size_t firstFace = plain.find("\n3;0,1,2;");
  // Without this check a failed search would go unnoticed: npos + 1 wraps to 0, and the
  // replacement below would edit the first header character instead of a point count.
  ASSERT_NE(firstFace, std::string::npos);
  for (const auto& c : cases) {
    std::string text = plain;
    // The + 1 steps over the line feed in the search text, so only the digit 3 is replaced.
    text.replace(firstFace + 1, 1, c.pointCount);
    EXPECT_STREQ(errorName(parse(text).error), errorName(c.expected)) << c.pointCount;
  }
}

// Numbers are read as double and then rounded to float.
TEST(MeshLoader, NumberForms) {
  // The token 1.0000000596046448 tells the two ways of reading apart. Its nearest double is
  // exactly 1 + 2^-24, which ties to 1, while rounding the text straight to float would give
  // 0x3f800001. A value too small for a float, such as 1e-50, becomes zero and is accepted,
  // although one that is too large is refused.
  const struct {
    const char* token;
    std::uint32_t bits;
  } cases[] = {
      {"1e0", 0x3f800000},
      {"+2.5", 0x40200000},
      {"-5.", 0xc0a00000},
      {"1E-2", 0x3c23d70a},
      {"1e-50", 0x00000000},
      // Halfway between 1 and the next float once rounded to double: ties to 1.
      {"1.0000000596046448", 0x3f800000},
      {"3.4028235e38", 0x7f7fffff},
  };
  for (const auto& c : cases) {
    ObjectFile object = tinyObject();
    object.vertices[1].x = c.token;
    const Parsed parsed = parse(objectFileText(object));
    ASSERT_EQ(parsed.error, MeshLoadError::none) << c.token;
    // Both arrays are checked because the loader fills the view vertices with the same coordinates
    // as the model vertices.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed.mesh.modelVertices[1].x), c.bits) << c.token;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed.mesh.viewVertices[1].x), c.bits) << c.token;
  }
}

// One triangle whose normal and depth differ if any step is rounded to float
// early: all arithmetic is in double from the float inputs, rounded once.
TEST(MeshLoader, FaceNormalAndDepthInDouble) {
  ObjectFile object = tinyObject();
  object.vertices = {{"0.1", "0.5", "0.7", "0", "-1", "0"},
                     {"0.3", "0.8", "0.4", "0", "-1", "0"},
                     {"0.2", "0.6", "0.2", "0.25", "-0.5", "1e-3"}};
  object.faces = {{"0", "1", "2"}};
  const Parsed parsed = parse(objectFileText(object));
  ASSERT_EQ(parsed.error, MeshLoadError::none);
  const MeshFace& face = parsed.mesh.faces[0];
  EXPECT_EQ(face.vertexIndex[0], 0);
  EXPECT_EQ(face.vertexIndex[1], 1);
  EXPECT_EQ(face.vertexIndex[2], 2);
  // The edges from vertex 0 are (0.2, 0.3, -0.3) and (0.1, 0.1, -0.5), which gives x = 0.3 * -0.5
  // + 0.3 * 0.1 = -0.12. The normal is not scaled to unit length; this one is about 0.14 long.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(face.normalX), 0xbdf5c28fu);  // -0.12
  EXPECT_EQ(std::bit_cast<std::uint32_t>(face.normalY), 0x3d8f5c29u);  // 0.07
  // The float nearest to 0.01 is 0x3c23d70a, four steps higher. The difference comes from the
  // coordinates, which were already rounded to float before the subtraction, so the expected bits
  // must not be tidied to 0.01.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(face.normalZ), 0x3c23d706u);  // 0.01
  // The depth is the mean z of the corners: (0.7 + 0.4 + 0.2) / 3.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(face.depth), 0x3eddddde);     // 1.3 / 3
  // Vertex 2 is the one whose normal has three different components, so a swapped order would
  // show.
  const MeshVertex& v = parsed.mesh.modelVertices[2];
  EXPECT_EQ(v.nx, 0.25f);
  EXPECT_EQ(v.ny, -0.5f);
  EXPECT_EQ(v.nz, 1e-3f);
}

TEST(MeshLoader, FilesThatCannotBeOpened) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() / "folder.x");
  const struct {
    const char* name;
    int error;  // the problem's errno
  } cases[] = {{"missing.x", ENOENT}, {"folder.x", EISDIR}};
  for (const auto& c : cases) {
    const std::string path = (folder.path() / c.name).string();
    Mesh mesh;
    FileProblem problem;
    EXPECT_EQ(readMeshFile(mesh, path.c_str(), &problem), MeshLoadError::unableToOpen) << c.name;
    EXPECT_EQ(problem.systemError, c.error) << c.name;
    EXPECT_EQ(problem.reason, std::strerror(c.error)) << c.name;
    EXPECT_EQ(problem.line, 0) << c.name;
  }
  folder.write("tiny.x", objectFileText(tinyObject()));
  Mesh mesh;
  mesh.offsetX = 7.0f;  // the loader leaves the offsets alone
  // The problem argument is left out here: a caller that does not want the details can omit it.
  EXPECT_EQ(readMeshFile(mesh, (folder.path() / "tiny.x").c_str()), MeshLoadError::none);
  EXPECT_EQ(mesh.faceCount, 2);
  EXPECT_EQ(mesh.offsetX, 7.0f);
}
}  // namespace
