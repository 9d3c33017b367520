// Writes the seed corpora that come from the shipped data: a patch of the face as an object
// file and as a model of each format the importer reads, and frame inputs at cameras of the
// path. Run from the source folder:
//   build-fuzz/fuzz/quorvane-fuzz-seeds
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/camera_path.h"
#include "app/spline_reader.h"
#include "frame_input.h"
#include "geometry/mesh_loader.h"
#include "hostile_models.h"
#include "model_seeds.h"
#include "obj_reader.h"
#include "scene_reader.h"

namespace {
// Faces of the mesh whose three corners lie within radius of the y axis, with
// their vertices renumbered in order of first use.
struct Patch {
  std::vector<MeshVertex> vertices;
  std::vector<MeshFace> faces;
};

Patch cutPatch(const Mesh& mesh, float radius) {
  Patch patch;
  std::map<std::int32_t, std::int32_t> renumbered;
  // Distance from the axis is taken from x and z alone, so height plays no part: the patch is cut
  // by an upright cylinder, its edge included.
  auto inside = [&](std::int32_t index) {
    const MeshVertex& v = mesh.modelVertices[static_cast<std::size_t>(index)];
    return std::hypot(v.x, v.z) <= radius;
  };
  for (const MeshFace& face : mesh.faces) {
    // One corner outside drops the whole face, so no kept face needs a vertex that is not in the
    // patch.
    if (!inside(face.vertexIndex[0]) || !inside(face.vertexIndex[1]) ||
        !inside(face.vertexIndex[2])) {
      continue;
    }
    MeshFace kept = face;
    // The indices are rewritten in the copy and the mesh stays as it was. If the first kept face
    // is 40, 7, 12 it becomes 0, 1, 2, and a following 7, 12, 90 becomes 1, 2, 3.
    for (std::int32_t& index : kept.vertexIndex) {
      // The proposed number is the size before the push below, which is the slot the new vertex
      // will take. For an index already seen, emplace inserts nothing and entry holds its earlier
      // number.
      const auto [entry, added] =
          renumbered.emplace(index, static_cast<std::int32_t>(patch.vertices.size()));
      if (added) patch.vertices.push_back(mesh.modelVertices[static_cast<std::size_t>(index)]);
      index = entry->second;
    }
    patch.faces.push_back(kept);
  }
  return patch;
}

std::string objectText(const Patch& patch) {
  std::string text =
      "quorvane object: a patch cut from the middle of the face\n"
      "written by quorvane-fuzz-seeds as a seed for the object-file fuzzer\n"
      "\n\n\n\n\n\nMesh patch {\n";
  char line[128];
  auto list = [&](std::size_t count, auto&& entry) {
    for (std::size_t i = 0; i < count; ++i) {
      entry(i);
      text += line;
      // Items are parted by commas and the last is closed by a semicolon. These follow the
      // semicolon each entry ends in, so two faces come out as 3;0,1,2;, and then 3;1,2,3;; on
      // their own lines.
      text += i + 1 < count ? ",\n" : ";\n";
    }
  };
  text += std::to_string(patch.vertices.size()) + ";\n";
  list(patch.vertices.size(), [&](std::size_t i) {
    const MeshVertex& v = patch.vertices[i];
    std::snprintf(line, sizeof line, "%f;%f;%f;", double(v.x), double(v.y), double(v.z));
  });
  text += std::to_string(patch.faces.size()) + ";\n";
  list(patch.faces.size(), [&](std::size_t i) {
    const std::int32_t* index = patch.faces[i].vertexIndex;
    std::snprintf(line, sizeof line, "3;%d,%d,%d;", int(index[0]), int(index[1]), int(index[2]));
  });
  // Normals are written one per vertex and in vertex order, so their count repeats the vertex
  // count.
  text += "\n MeshNormals {\n " + std::to_string(patch.vertices.size()) + ";\n";
  list(patch.vertices.size(), [&](std::size_t i) {
    const MeshVertex& v = patch.vertices[i];
    std::snprintf(line, sizeof line, "%f;%f;%f;", double(v.nx), double(v.ny), double(v.nz));
  });
  text += " }\n}\n";
  return text;
}

// Reads the carrier's first three vertices unchecked; main refuses a carrier with fewer before it
// gets here.
FrameInput frameFor(const Camera& camera, const Patch& patch, const Mesh& carrier) {
  FrameInput frame;
  frame.camera = camera;
  for (int k = 0; k < 3; ++k) {
    const MeshVertex& v = carrier.modelVertices[static_cast<std::size_t>(k)];
    frame.lightCarrier[k] = {v.x, v.y, v.z};
    // The flare carrier is turned half a revolution about z at start-up.
    frame.flareCarrier[k] = {-v.x, -v.y, v.z};
  }
  for (const MeshVertex& v : patch.vertices) {
    // The two zeros are u and v; main overwrites them for one seed only.
    frame.vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, 0.0f, 0.0f});
  }
  frame.faces = patch.faces;
  return frame;
}

// Evaluates the global cameraPath, so main must have parsed the spline first. The values are
// placed by position and must follow the order of Camera's fields.
Camera pathCamera(float t) {
  return {evalSplineChannel(t, cameraPath.x),     evalSplineChannel(t, cameraPath.y),
          evalSplineChannel(t, cameraPath.z),     evalSplineChannel(t, cameraPath.roll),
          evalSplineChannel(t, cameraPath.pitch), evalSplineChannel(t, cameraPath.yaw)};
}

SeedMesh seedMesh(const Patch& patch) {
  SeedMesh mesh;
  for (const MeshVertex& v : patch.vertices) {
    mesh.positions.push_back({v.x, v.y, v.z});
    mesh.normals.push_back({v.nx, v.ny, v.nz});
  }
  for (const MeshFace& face : patch.faces)
    mesh.triangles.push_back({face.vertexIndex[0], face.vertexIndex[1], face.vertexIndex[2]});
  return mesh;
}

// A seed's file name from what it is: lower-case letters and digits, runs of others one '_'.
std::string seedName(const std::string& what) {
  // Traced: "Bad glTF, no end!" gives bad_gltf_no_end, as the comma and the space share one
  // underscore and the trailing one is popped. Text without a letter or digit gives an empty name.
  std::string name;
  for (const char c : what) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
      name += lower;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// The scene fuzzer's first byte for a format, as it picks the format from that byte.
char sceneFormatByte(const std::string& extension) {
  // The order must match the formats array of the scene fuzz target, which takes the first byte
  // modulo 6 as its index: stl is 2 in both.
  const char* const formats[] = {"gltf", "glb", "stl", "ply", "fbx", "dae"};
  for (char k = 0; k < 6; ++k)
    if (extension == formats[static_cast<int>(k)]) return k;
  return 0;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  // Creates or replaces the file but makes no folders, so the corpus folders must exist already.
  // Binary mode keeps line ends and zero bytes as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}
}  // namespace

int main() {
  Mesh face, carrier;
  if (readMeshFile(face, "data/quorvane.x") != MeshLoadError::none ||
      readMeshFile(carrier, "data/fakeobj.x") != MeshLoadError::none || carrier.vertexCount < 3) {
    std::fputs("run from the source folder: data/quorvane.x and data/fakeobj.x must load\n",
               stderr);
    return 1;
  }
  std::ifstream spline("data/quorvane.spl");
  // Five keys make lastT below at least 1, so the seed for the path's end never lies before the
  // one for its start at t = 1.
  if (!parseCameraPath(spline, cameraPath).ok || cameraPath.keyCount < 5) {
    std::fputs("data/quorvane.spl must hold a path of at least 5 keys\n", stderr);
    return 1;
  }

  const Patch small = cutPatch(face, 0.05f);
  const Patch frameSized = cutPatch(face, 0.09f);
  const std::string patchText = objectText(small);
  std::istringstream patchBack(patchText);
  Mesh reread;
  if (parseMesh(reread, patchBack) != MeshLoadError::none ||
      reread.faceCount != int(small.faces.size())) {
    std::fputs("the face patch does not load back\n", stderr);
    return 1;
  }
  // The later writes stand left of their &&, so they are still tried after one has failed, and a
  // single failure stays remembered for the exit status.
  bool written = writeFile("fuzz/corpus/mesh_loader_fuzz/face_patch.x", patchText);

  // The importer's seeds, each read back by its reader; a scene seed's first
  // byte picks its format as the scene fuzzer reads it.
  const SeedMesh mesh = seedMesh(small);
  const std::string obj = objText(mesh);
  PolygonModel model;
  ImportError error;
  if (!readObjText(obj, model, error)) {
    std::fprintf(stderr, "the OBJ seed does not read back: %ld: %s\n", error.line,
                 error.reason.c_str());
    return 1;
  }
  written = writeFile("fuzz/corpus/obj_reader_fuzz/face_patch.obj", obj) && written;
  // The same after the byte order mark some editors put first, read as the same model.
  const std::string marked = "\xEF\xBB\xBF" + obj;
  PolygonModel markedModel;
  if (!readObjText(marked, markedModel, error) ||
      markedModel.polygons.size() != model.polygons.size()) {
    std::fputs("the OBJ seed after a byte order mark does not read back the same\n", stderr);
    return 1;
  }
  written = writeFile("fuzz/corpus/obj_reader_fuzz/face_patch_marked.obj", marked) && written;
  struct SceneSeed {
    const char* name;
    char format;  // the scene fuzzer's format byte
    const char* extension;
    std::string bytes;
  };
  // The text and binary forms of a format share its byte and extension, so the reader is left to
  // tell them apart by the bytes.
  const SceneSeed sceneSeeds[] = {
      {"face_patch_gltf.seed", 0, "gltf", gltfText(mesh)},
      {"face_patch_glb.seed", 1, "glb", glbBinary(mesh)},
      {"face_patch_stl_text.seed", 2, "stl", stlText(mesh)},
      {"face_patch_stl_binary.seed", 2, "stl", stlBinary(mesh)},
      {"face_patch_ply_text.seed", 3, "ply", plyText(mesh)},
      {"face_patch_ply_binary.seed", 3, "ply", plyBinary(mesh)},
      {"face_patch_fbx_text.seed", 4, "fbx", fbxText(mesh)},
      {"face_patch_fbx_binary.seed", 4, "fbx", fbxBinary(mesh)},
      {"face_patch_dae.seed", 5, "dae", colladaText(mesh)},
  };
  for (const SceneSeed& seed : sceneSeeds) {
    if (!readSceneBytes(seed.bytes, seed.extension, model, error) ||
        model.polygons.size() != small.faces.size()) {
      std::fprintf(stderr, "the %s seed does not read back: %s (%zu faces of %zu)\n", seed.name,
                   error.reason.c_str(), model.polygons.size(), small.faces.size());
      return 1;
    }
    // The format byte goes only into the file; the reader above was given the bytes without it.
    // Byte 0 survives because std::string keeps its length.
    written = writeFile(std::string("fuzz/corpus/scene_reader_fuzz/") + seed.name,
                        seed.format + seed.bytes) &&
              written;
  }

  // The hostile models that are small, each refused as it must be: seeds that start the
  // scene fuzzer at the edges of the checks before the model library.
  std::vector<HostileModel> models = hostileModels();
  for (HostileModel& heavy : heavyMetadataModels()) models.push_back(std::move(heavy));
  for (const HostileModel& hostile : models) {
    // Larger models are skipped altogether, neither checked nor written; one of exactly 32768
    // bytes is kept.
    if (hostile.bytes.size() > 32768) continue;
    const bool read = readSceneBytes(hostile.bytes, hostile.extension, model, error);
    // A positive triangle count means the model must import with just that many polygons;
    // otherwise it must be refused. rfind from position 0 can match only at the start, so sizes
    // that follow the expected reason do not matter.
    if (hostile.triangles > 0 ? !read || model.polygons.size() != std::size_t(hostile.triangles)
                              : read || error.reason.rfind(hostile.reason, 0) != 0) {
      std::fprintf(stderr, "the hostile model \"%s\" is not read as it must be: %s\n",
                   hostile.name.c_str(), error.reason.c_str());
      return 1;
    }
    const std::string name = "hostile_" + seedName(hostile.name);
    const char format = sceneFormatByte(hostile.extension);
    written =
        writeFile("fuzz/corpus/scene_reader_fuzz/" + name + ".seed", format + hostile.bytes) &&
        written;
  }

  struct Seed {
    const char* name;
    FrameInput frame;
  };
  const Camera defaultCamera{0.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f};
  // The last whole t whose four keys all exist: with 10 keys it is 6, which reads keys 6 to 9,
  // counted from 0.
  const float lastT = static_cast<float>(cameraPath.keyCount - 4);
  std::vector<Seed> seeds = {
      {"default_camera.bin", frameFor(defaultCamera, frameSized, carrier)},
      {"path_start.bin", frameFor(pathCamera(1.0f), frameSized, carrier)},
      {"path_middle.bin", frameFor(pathCamera(lastT / 2.0f), frameSized, carrier)},
      {"path_end.bin", frameFor(pathCamera(lastT), frameSized, carrier)},
      {"camera_in_the_face.bin",
       frameFor(Camera{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, small, carrier)},
  };
  Seed uvGiven{"uv_from_input.bin", frameFor(defaultCamera, small, carrier)};
  uvGiven.frame.flags = FrameInput::faceUvFromInput | FrameInput::advanceBumps;
  for (std::size_t i = 0; i < uvGiven.frame.vertices.size(); ++i) {
    // Spreads the coordinates over -20 to 279, so some fall below zero. Vertex 9 gets u = 333 %
    // 300 - 20 = 13 and v = 477 % 300 - 20 = 157.
    uvGiven.frame.vertices[i].u = static_cast<float>(i * 37 % 300) - 20.0f;
    uvGiven.frame.vertices[i].v = static_cast<float>(i * 53 % 300) - 20.0f;
  }
  seeds.push_back(uvGiven);
  for (const Seed& seed : seeds) {
    written = writeFile(std::string("fuzz/corpus/frame_fuzz/") + seed.name,
                        encodeFrameInput(seed.frame)) &&
              written;
  }
  std::printf("face patch: %zu vertices, %zu faces; frame patch: %zu vertices, %zu faces\n",
              small.vertices.size(), small.faces.size(), frameSized.vertices.size(),
              frameSized.faces.size());
  return written ? 0 : 1;
}
