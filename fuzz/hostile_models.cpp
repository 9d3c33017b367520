// The hostile models, written from a small grid mesh by the seed writers and edited.
#include "hostile_models.h"

#include <cstdint>
#include <string>

#include "model_seeds.h"

namespace {

// A flat grid of side by side quads, two triangles each.
SeedMesh gridMesh(int side) {
  SeedMesh mesh;
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i) {
      mesh.positions.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
      mesh.normals.push_back({0.0f, 0.0f, 1.0f});
    }
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const std::int32_t a = j * (side + 1) + i, b = a + side + 1;
      mesh.triangles.push_back({a, a + 1, b + 1});
      mesh.triangles.push_back({a, b + 1, b});
    }
  return mesh;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// glTF JSON with its scenes and nodes given here (mesh 0 is the grid), and more members (each
// ending in a comma) at its start.
std::string withScenesAndNodes(std::string json, const std::string& scenesAndNodes,
                               const std::string& more) {
  const std::size_t from = json.find(R"("scenes":)"), to = json.find(R"("meshes":)");
  json.replace(from, to - from, scenesAndNodes + ",");
  return replaced(json, R"("scene":0,)", R"("scene":0,)" + more);
}

std::string gltfWith(const SeedMesh& mesh, const std::string& scenesAndNodes,
                     const std::string& more = "") {
  return withScenesAndNodes(gltfText(mesh), scenesAndNodes, more);
}

void appendLittleEndian32(std::string& out, std::size_t value) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>(value >> (8 * k) & 0xff);
}

// The same as a binary glTF: the seed GLB with its JSON chunk edited so, its binary chunk kept.
std::string glbWith(const SeedMesh& mesh, const std::string& scenesAndNodes) {
  const std::string seed = glbBinary(mesh);
  std::size_t length = 0;
  for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<unsigned char>(seed[12 + k]);
  std::string json = withScenesAndNodes(seed.substr(20, length), scenesAndNodes, "");
  while (json.size() % 4 != 0) json += ' ';
  const std::string binary = seed.substr(20 + length);  // its chunk's header and bytes
  std::string bytes = "glTF";
  appendLittleEndian32(bytes, 2);
  appendLittleEndian32(bytes, 20 + json.size() + binary.size());
  appendLittleEndian32(bytes, json.size());
  return bytes + "JSON" + json + binary;
}

// value nested levels deep in objects ({"a":...}).
std::string nestedObjects(int levels, const std::string& value = "1") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  return text + value + std::string(static_cast<std::size_t>(levels), '}');
}

// Node 0 holding node 1 twice, and so on down to the last, which places the mesh: the
// mesh is placed 2^(count - 1) times by count nodes.
std::string doublingNodes(int count) {
  std::string nodes;
  for (int i = 0; i + 1 < count; ++i)
    nodes += R"({"children":[)" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
  return R"("scenes":[{"nodes":[0]}],"nodes":[)" + nodes + R"({"mesh":0}])";
}

// count nodes, each placing the mesh, all roots of the scene.
std::string manyMeshNodes(int count) {
  std::string roots, nodes;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      roots += ',';
      nodes += ',';
    }
    roots += std::to_string(i);
    nodes += R"({"mesh":0})";
  }
  return R"("scenes":[{"nodes":[)" + roots + R"(]}],"nodes":[)" + nodes + "]";
}

std::string repeated(const std::string& item, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += item;
  }
  return text;
}

// The seed COLLADA of the mesh with its visual scene's nodes given here (the geometry is
// "patch"), and a node library.
std::string colladaWith(const SeedMesh& mesh, const std::string& sceneNodes,
                        const std::string& library = "") {
  std::string text = colladaText(mesh);
  const std::size_t from = text.find("<visual_scene id=\"scene\">") + 25;
  const std::size_t to = text.find("</visual_scene>");
  text.replace(from, to - from, sceneNodes);
  if (!library.empty())
    text = replaced(text, "<library_visual_scenes>",
                    "<library_nodes>" + library + "</library_nodes>\n<library_visual_scenes>");
  return text;
}

std::string nestedNodes(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<node>";
  text += R"(<instance_geometry url="#patch"/>)";
  for (int i = 0; i < levels; ++i) text += "</node>";
  return text;
}

// A chain of library nodes, each instancing the next, the last placing the geometry.
std::string instanceChain(int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += "<node id=\"n" + std::to_string(i) + "\"><instance_node url=\"#n" +
            std::to_string(i + 1) + "\"/></node>";
  return text + "<node id=\"n" + std::to_string(length) +
         "\"><instance_geometry url=\"#patch\"/></node>";
}

// Library nodes each instancing the next twice, as doublingNodes does.
std::string doublingInstances(int count) {
  std::string text;
  for (int i = 0; i + 1 < count; ++i) {
    const std::string next = "<instance_node url=\"#d" + std::to_string(i + 1) + "\"/>";
    text += "<node id=\"d" + std::to_string(i) + "\">" + next + next + "</node>";
  }
  return text + "<node id=\"d" + std::to_string(count - 1) +
         "\"><instance_geometry url=\"#patch\"/></node>";
}

}  // namespace

std::vector<HostileModel> hostileModels() {
  const SeedMesh triangle = gridMesh(1), grid = gridMesh(10);  // 2 and 200 triangles
  const std::string meshNode = R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"skin":0},{}])";
  const std::string skinRefused =
      "a skin has no inverseBindMatrices, without which the model library cannot read it";
  // A text PLY whose first vertex line a zero byte ends early: the library reads on into the
  // next line and takes a number there as the count of a list of hundreds of millions.
  const std::string shortLinePly =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
      "property list uchar int n\nend_header\n-0" +
      std::string(1, '\0') +
      ".0281429999 -0.293567002 -0.0374629982 -0.693736017 -0.699208975 0.172732994\n"
      "-0.0425629988 -0.267363012 0 -0.756009996 -0.636976004 0.150699005\n3 2 14 13\n";
  return {
      {"PLY text line ended early by a zero byte", "ply", shortLinePly,
       "a line of element vertex holds fewer values than its properties take"},
      {"glTF skin without inverseBindMatrices", "gltf",
       gltfWith(triangle, meshNode, R"("skins":[{"joints":[1]}],)"), skinRefused},
      {"glTF skin whose matrices are fewer than its joints", "gltf",
       gltfWith(triangle, meshNode, R"("skins":[{"joints":[1,1,1],"inverseBindMatrices":0}],)"),
       "a skin's inverseBindMatrices are not a float MAT4 for each of its joints (3)"},
      {"glTF skin naming matrices that are not there", "gltf",
       gltfWith(triangle, meshNode, R"("skins":[{"joints":[1],"inverseBindMatrices":9}],)"),
       "a skin's inverseBindMatrices name an accessor that is not there"},
      {"glTF mesh placed by 11,000 nodes", "gltf", gltfWith(grid, manyMeshNodes(11000)),
       "its nodes place 6600000 face corners, more than the importer takes from a file of "},
      {"glTF mesh placed 2^14 times by 15 nodes", "gltf", gltfWith(grid, doublingNodes(15)),
       "its nodes place 9830400 face corners, more than the importer takes from a file of "},
      {"glTF scene listing one node a million times", "gltf",
       gltfWith(triangle,
                R"("scenes":[{"nodes":[)" + repeated("0", 1000000) + R"(]}],"nodes":[{"mesh":0}])"),
       "its node trees unfold into more than 100000 nodes"},
      {"glTF scene listing 40 times a node that unfolds into 2,551", "gltf",
       gltfWith(triangle, R"("scenes":[{"nodes":[)" + repeated("0", 40) +
                              R"(]}],"nodes":[{"children":[)" + repeated("1", 50) +
                              R"(]},{"children":[)" + repeated("2", 50) + R"(]},{"mesh":0}])"),
       "its node trees unfold into more than 100000 nodes"},
      {"COLLADA node instancing itself", "dae",
       colladaWith(triangle, R"(<node id="self"><instance_node url="#self"/></node>)"),
       "its nodes hold one another in a loop"},
      {"COLLADA nodes instancing each other", "dae",
       colladaWith(triangle, R"(<node id="a"><instance_node url="#b"/></node>)",
                   R"(<node id="b"><node id="c"><instance_node url="#a"/></node></node>)"),
       "its nodes hold one another in a loop"},
      {"COLLADA 10,000 nested nodes", "dae", colladaWith(triangle, nestedNodes(10000)),
       "its elements nest deeper than 256 levels"},
      {"COLLADA chain of 300 instanced nodes", "dae",
       colladaWith(triangle, R"(<node><instance_node url="#n0"/></node>)", instanceChain(300)),
       "its node tree is deeper than 256 levels"},
      {"COLLADA geometry placed 2^14 times by 15 nodes", "dae",
       colladaWith(grid, R"(<node><instance_node url="#d0"/></node>)", doublingInstances(15)),
       "its nodes place 19660800 face corners, more than the importer takes from a file of "},
  };
}

std::vector<HostileModel> heavyMetadataModels() {
  const SeedMesh triangle = gridMesh(1);
  std::string members;
  for (int i = 0; i < 60000; ++i) {
    if (i > 0) members += ',';
    members += "\"m" + std::to_string(i) + "\":0";
  }
  return {
      {"glTF node extensions nested 40 deep", "gltf",
       gltfWith(triangle, R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"extensions":)" +
                              nestedObjects(40) + "}]"),
       "", 2},
      {"glTF scene extensions nested 26 deep, in arrays", "gltf",
       gltfWith(triangle, R"("scenes":[{"nodes":[0],"extensions":{"x":)" + std::string(26, '[') +
                              std::string(26, ']') + R"(}}],"nodes":[{"mesh":0}])"),
       "", 2},
      {"binary glTF node extensions nested 40 deep", "glb",
       glbWith(triangle, R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"extensions":)" +
                             nestedObjects(40) + "}]"),
       "", 2},
      {"glTF node extras of 60,000 members", "gltf",
       gltfWith(triangle,
                R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"extras":{)" + members + "}}]"),
       "", 2},
  };
}
