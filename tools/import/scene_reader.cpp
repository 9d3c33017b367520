// Scenes read by the assimp library, guarded: only regular files of bounded size reach it, only
// the readers of the formats named here are kept, and what it gives back is checked before use.
#include "scene_reader.h"

#include <assimp/BaseImporter.h>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "input_file.h"
#include "node_graph.h"
#include "scene_guards.h"

namespace {

constexpr std::array<std::string_view, 6> sceneExtensions = {"gltf", "glb", "stl",
                                                             "ply",  "fbx", "dae"};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A library message made one short line: control characters as '?', at most 200 characters.
std::string oneLine(std::string_view message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.remove_suffix(1);
  std::string text(message.substr(0, 200));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (message.size() > 200) text += "...";
  return text.empty() ? "the model library could not read it" : text;
}

// A file held whole in memory, read as the library reads files.
class MemoryStream final : public Assimp::IOStream {
 public:
  explicit MemoryStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t size, size_t count) override {
    const std::size_t left = bytes_->size() - position_;
    if (size == 0 || count == 0 || left < size) return 0;
    const std::size_t whole = std::min(count, left / size);
    std::memcpy(buffer, bytes_->data() + position_, whole * size);
    position_ += whole * size;
    return whole;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    std::size_t target = 0;
    if (origin == aiOrigin_SET) {
      target = offset;
    } else if (origin == aiOrigin_CUR) {
      if (offset > bytes_->size() - position_) return aiReturn_FAILURE;
      target = position_ + offset;
    } else if (origin == aiOrigin_END) {
      if (offset > bytes_->size()) return aiReturn_FAILURE;
      target = bytes_->size() - offset;
    } else {
      return aiReturn_FAILURE;
    }
    if (target > bytes_->size()) return aiReturn_FAILURE;
    position_ = target;
    return aiReturn_SUCCESS;
  }
  size_t Tell() const override { return position_; }
  size_t FileSize() const override { return bytes_->size(); }
  void Flush() override {}

 private:
  std::shared_ptr<const std::string> bytes_;
  std::size_t position_ = 0;
};

// The only files the library sees: the model, already read, and (when
// allowed) the regular files it names, each read whole within what is left
// of one budget of largestSceneFile bytes. Nothing is ever written.
class GuardedFiles final : public Assimp::IOSystem {
 public:
  GuardedFiles(std::string modelPath, std::shared_ptr<const std::string> modelBytes,
               bool otherFiles)
      : modelPath_(std::move(modelPath)),
        modelBytes_(std::move(modelBytes)),
        otherFiles_(otherFiles) {}

  bool Exists(const char* file) const override {
    if (file == nullptr) return false;
    if (modelPath_ == file) return true;
    struct stat status {};
    return otherFiles_ && ::stat(file, &status) == 0 && S_ISREG(status.st_mode);
  }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (file == nullptr || mode == nullptr || std::strpbrk(mode, "wa+") != nullptr) return nullptr;
    if (modelPath_ == file) return new MemoryStream(modelBytes_);
    if (!otherFiles_) return nullptr;
    auto bytes = std::make_shared<std::string>();
    std::string reason;
    if (!readWholeRegularFile(file, budgetLeft_, *bytes, reason)) return nullptr;
    budgetLeft_ -= bytes->size();
    return new MemoryStream(std::move(bytes));
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::string modelPath_;
  std::shared_ptr<const std::string> modelBytes_;
  bool otherFiles_;
  std::size_t budgetLeft_ = largestSceneFile;
};

// Unregisters (and deletes) every reader of the library but those of the
// formats named here, so a file that none of them takes is never offered to
// the others by its content.
void keepOnlySceneReaders(Assimp::Importer& importer) {
  std::vector<Assimp::BaseImporter*> others;
  for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
    const aiImporterDesc* info = importer.GetImporterInfo(i);
    bool ours = false;
    if (info != nullptr && info->mFileExtensions != nullptr) {
      std::string_view list = info->mFileExtensions;
      while (!list.empty() && !ours) {
        const std::size_t space = std::min(list.find(' '), list.size());
        ours = isSceneFormat(list.substr(0, space));
        list.remove_prefix(std::min(space + 1, list.size()));
      }
    }
    if (!ours) others.push_back(importer.GetImporter(i));
  }
  for (Assimp::BaseImporter* other : others)
    if (other != nullptr && importer.UnregisterLoader(other) == aiReturn_SUCCESS) delete other;
}

// An affine transform as three rows of four: the rows of a node's matrix
// without the projective last one.
using Affine = std::array<std::array<double, 4>, 3>;

constexpr Affine identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

Affine toAffine(const aiMatrix4x4& m) {
  return {{{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4}, {m.c1, m.c2, m.c3, m.c4}}};
}

// a then b: the transform of a child (b) under its parent's (a).
Affine times(const Affine& a, const Affine& b) {
  Affine out{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 4; ++c) {
      double sum = c == 3 ? a[r][3] : 0.0;
      for (std::size_t k = 0; k < 3; ++k) sum += a[r][k] * b[k][c];
      out[r][c] = sum;
    }
  return out;
}

Vec3 applyPoint(const Affine& m, const aiVector3D& p) {
  const double x = p.x, y = p.y, z = p.z;
  return {m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3],
          m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3],
          m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]};
}

double determinant(const Affine& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The matrix that carries normals: the cofactors of the linear part (its
// inverse transposed, times its determinant), negated when the determinant
// is, so a normal keeps pointing out of the surface.
std::array<Vec3, 3> normalMatrix(const Affine& m, double det) {
  const double s = det < 0.0 ? -1.0 : 1.0;
  const auto cof = [&](std::size_t r0, std::size_t r1, std::size_t c0, std::size_t c1) {
    return s * (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]);
  };
  return {{{cof(1, 2, 1, 2), -cof(1, 2, 0, 2), cof(1, 2, 0, 1)},
           {-cof(0, 2, 1, 2), cof(0, 2, 0, 2), -cof(0, 2, 0, 1)},
           {cof(0, 1, 1, 2), -cof(0, 1, 0, 2), cof(0, 1, 0, 1)}}};
}

bool finiteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= double{FLT_MAX}; }

// A vector by the bits of its coordinates.
struct PositionKey {
  std::uint64_t x, y, z;
  bool operator==(const PositionKey&) const = default;
};

struct PositionKeyHash {
  std::size_t operator()(const PositionKey& k) const {
    std::uint64_t h = k.x;
    h = h * 0x9E3779B97F4A7C15u + k.y;
    h = h * 0x9E3779B97F4A7C15u + k.z;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

std::uint64_t bitsOf(double v) {
  v += 0.0;  // -0 and +0 are one position
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Gathers the placed meshes into one polygon model.
class SceneGatherer {
 public:
  SceneGatherer(const aiScene& scene, std::size_t fileBytes, PolygonModel& model)
      : scene_(scene), model_(model), mostCorners_(mostCornersFrom(fileBytes)) {}

  bool gather(std::string& reason) {
    model_ = PolygonModel{};
    if (scene_.mNumMeshes > 0 && scene_.mMeshes == nullptr) return fail("no meshes", reason);
    if (scene_.mRootNode == nullptr) {
      for (unsigned m = 0; m < scene_.mNumMeshes; ++m)
        if (!placeMesh(scene_.mMeshes[m], identity, reason)) return false;
      return true;
    }
    // Depth first, without recursion: a deep tree cannot run the stack out.
    std::vector<std::pair<const aiNode*, Affine>> pending{
        {scene_.mRootNode, toAffine(scene_.mRootNode->mTransformation)}};
    std::unordered_set<const aiNode*> seen;
    while (!pending.empty()) {
      const auto [node, transform] = pending.back();
      pending.pop_back();
      if (!seen.insert(node).second) continue;  // a node met twice is placed once
      if (node->mMeshes != nullptr)
        for (unsigned k = 0; k < node->mNumMeshes; ++k) {
          const unsigned m = node->mMeshes[k];
          if (m >= scene_.mNumMeshes) return fail("a node names a mesh that is not there", reason);
          if (!placeMesh(scene_.mMeshes[m], transform, reason)) return false;
        }
      if (node->mChildren != nullptr)
        for (unsigned c = node->mNumChildren; c-- > 0;) {
          const aiNode* child = node->mChildren[c];
          if (child != nullptr)
            pending.emplace_back(child, times(transform, toAffine(child->mTransformation)));
        }
    }
    return true;
  }

 private:
  static bool fail(const char* what, std::string& reason) {
    reason = what;
    return false;
  }

  bool placeMesh(const aiMesh* mesh, const Affine& transform, std::string& reason) {
    if (mesh == nullptr || mesh->mNumFaces == 0) return true;
    if (mesh->mFaces == nullptr || (mesh->mNumVertices > 0 && mesh->mVertices == nullptr))
      return fail("a mesh without its faces or vertices", reason);
    const double det = determinant(transform);
    const bool mirrored = det < 0.0;
    const bool normalsCarried = mesh->mNormals != nullptr && std::isfinite(det) && det != 0.0;
    const std::array<Vec3, 3> carry = normalMatrix(transform, det);

    // Model indices of the mesh's vertices, found when a face first uses them.
    constexpr std::int32_t notYet = -2;
    std::vector<std::int32_t> positionOf(mesh->mNumVertices, notYet);
    std::vector<std::int32_t> normalOf(mesh->mNumVertices, notYet);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices < 3) continue;  // a point or a line
      if (face.mIndices == nullptr) return fail("a face without its corners", reason);
      if (face.mNumIndices > mostCorners_ - model_.corners.size()) {
        reason =
            "the placed scene has more face corners than the importer takes from a file "
            "of this size (" +
            std::to_string(mostCorners_) + ")";
        return false;
      }
      const std::size_t first = model_.corners.size();
      for (unsigned i = 0; i < face.mNumIndices; ++i) {
        const unsigned v = face.mIndices[i];
        if (v >= mesh->mNumVertices) return fail("a face names a vertex the mesh lacks", reason);
        if (positionOf[v] == notYet) {
          const aiVector3D& p = mesh->mVertices[v];
          if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("a vertex position is not a finite number", reason);
          const Vec3 placed = applyPoint(transform, p);
          if (!finiteFloat(placed.x) || !finiteFloat(placed.y) || !finiteFloat(placed.z))
            return fail("a vertex lies out of the float range once placed", reason);
          positionOf[v] = weld(placed);
          normalOf[v] = normalsCarried ? carryNormal(carry, mesh->mNormals[v]) : -1;
        }
        model_.corners.push_back({positionOf[v], normalOf[v]});
      }
      // A mirroring transform turns the winding over: turn it back.
      if (mirrored)
        std::reverse(model_.corners.begin() + static_cast<std::ptrdiff_t>(first),
                     model_.corners.end());
      model_.polygons.push_back({first, face.mNumIndices});
    }
    return true;
  }

  std::int32_t weld(const Vec3& p) {
    const auto [at, added] =
        positionIndex_.try_emplace(PositionKey{bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)},
                                   static_cast<std::int32_t>(model_.positions.size()));
    if (added) model_.positions.push_back(p);
    return at->second;
  }

  // The normal carried into the scene, or -1 where the file's normal says nothing.
  std::int32_t carryNormal(const std::array<Vec3, 3>& carry, const aiVector3D& n) {
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return -1;
    const Vec3 file{n.x, n.y, n.z};
    const Vec3 carried{dot(carry[0], file), dot(carry[1], file), dot(carry[2], file)};
    if (!finiteFloat(carried.x) || !finiteFloat(carried.y) || !finiteFloat(carried.z) ||
        dot(carried, carried) == 0.0)
      return -1;
    // Equal normals share an index, so corners that repeat a facet's normal count it once.
    const auto [at, added] = normalIndex_.try_emplace(
        PositionKey{bitsOf(carried.x), bitsOf(carried.y), bitsOf(carried.z)},
        static_cast<std::int32_t>(model_.normals.size()));
    if (added) model_.normals.push_back(carried);
    return at->second;
  }

  const aiScene& scene_;
  PolygonModel& model_;
  std::uint64_t mostCorners_;
  std::unordered_map<PositionKey, std::int32_t, PositionKeyHash> positionIndex_, normalIndex_;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORVANE_UNDER_ASAN)
constexpr bool addressSanitizer = true;  // its shadow memory cannot live under a limit
#else
constexpr bool addressSanitizer = false;
#endif

// While the library reads, the address space may grow by at most 64 times the
// model's bytes and 1 GiB: what the checks before it do not foresee ends in
// an allocation that fails (which it reports), not in a machine out of memory.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::size_t modelBytes) {
    if (addressSanitizer || ::getrlimit(RLIMIT_AS, &saved_) != 0) return;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!read || pageSize <= 0) return;
    const rlim_t allowance = static_cast<rlim_t>(modelBytes) * 64 + (rlim_t{1} << 30);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(pageSize) + allowance;
    if (saved_.rlim_cur != RLIM_INFINITY && lowered.rlim_cur >= saved_.rlim_cur) return;
    if (saved_.rlim_max != RLIM_INFINITY && lowered.rlim_cur > saved_.rlim_max) return;
    lowered_ = ::setrlimit(RLIMIT_AS, &lowered) == 0;
  }
  ~AddressSpaceLimit() {
    if (lowered_) ::setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit saved_{};
  bool lowered_ = false;
};

bool readScene(const std::string& path, std::string_view extension,
               std::shared_ptr<const std::string> bytes, bool otherFiles, PolygonModel& model,
               ImportError& error) {
  error = ImportError{};
  PassedOver passedOver;
  if (!checkSceneFile(*bytes, extension, error.reason, passedOver)) {
    error.reason = oneLine(error.reason);
    return false;
  }
  if (!passedOver.empty()) {
    // The values the library is not to read, blanked in a copy of the file's bytes.
    auto edited = std::make_shared<std::string>(*bytes);
    for (const ByteRange& range : passedOver) {
      edited->replace(range.begin, range.end - range.begin, range.end - range.begin, ' ');
      edited->replace(range.begin, 2, "{}");
    }
    bytes = std::move(edited);
  }
  try {
    Assimp::Importer importer;
    keepOnlySceneReaders(importer);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ANIMATIONS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_CAMERAS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_LIGHTS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_TEXTURES, false);
    const std::size_t modelBytes = bytes->size();
    importer.SetIOHandler(new GuardedFiles(path, std::move(bytes), otherFiles));
    const aiScene* scene = nullptr;
    {
      const AddressSpaceLimit limit(modelBytes);
      scene = importer.ReadFile(path, 0);
    }
    if (scene == nullptr) {
      const std::string_view message = importer.GetErrorString();
      error.reason = message == "std::bad_alloc" ? "out of memory" : oneLine(message);
      return false;
    }
    SceneGatherer gatherer(*scene, modelBytes, model);
    return gatherer.gather(error.reason);
  } catch (const std::bad_alloc&) {
    error.reason = "out of memory";
  } catch (const std::exception& e) {
    error.reason = oneLine(e.what());
  }
  return false;
}

}  // namespace

bool isSceneFormat(std::string_view extension) {
  for (std::string_view known : sceneExtensions)
    if (equalIgnoringCase(extension, known)) return true;
  return false;
}

bool readSceneFile(const std::string& path, PolygonModel& model, ImportError& error) {
  auto bytes = std::make_shared<std::string>();
  if (!readWholeRegularFile(path, largestSceneFile, *bytes, error.reason)) {
    error.line = 0;
    return false;
  }
  const std::size_t dot = path.rfind('.');
  const std::string_view extension =
      dot == std::string::npos ? std::string_view{} : std::string_view(path).substr(dot + 1);
  return readScene(path, extension, std::move(bytes), true, model, error);
}

bool readSceneBytes(std::string_view bytes, std::string_view extension, PolygonModel& model,
                    ImportError& error) {
  return readScene("model." + std::string(extension), extension,
                   std::make_shared<const std::string>(bytes), false, model, error);
}
