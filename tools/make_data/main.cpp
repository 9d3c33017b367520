// quorvane-make-data OUTDIR: writes the shipped data set into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "camera_path.h"
#include "carrier_object.h"
#include "face_mesh.h"
#include "flare_sprite.h"
#include "height_maps.h"

namespace {
// Pairs a file name, relative to OUTDIR, with the function that builds its whole content in
// memory.
struct DataFile {
  const char* name;
  std::string (*make)();
};

constexpr DataFile dataFiles[] = {
    {"quorvane.x", makeFaceObjectFile}, {"fakeobj.x", makeCarrierObjectFile},
    {"bumpmap.raw", makeBaseHeightMap}, {"bump1.raw", makeRippleFrame},
    {"bump2.raw", makeCrackFrame},      {"bump3.raw", makeWaveFrame},
    {"flare.raw", makeFlareSprite},     {"quorvane.spl", makeSplineFile},
};

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late failure such as a full disk is recorded before the state
  // is tested; a failed open or write is still recorded too.
  out.close();
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-make-data OUTDIR\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code error;
  // With an error_code a file-system failure does not throw; a missing directory shows up as a
  // failed write below.
  std::filesystem::create_directories(outDir, error);
  // Runs in table order; the first failure returns 1 and leaves the files already written in
  // place.
  for (const DataFile& file : dataFiles) {
    std::string bytes;
    // formatObjectFile throws invalid_argument for a mesh it refuses.
    try {
      bytes = file.make();
    } catch (const std::invalid_argument& error) {
      std::fprintf(stderr, "quorvane-make-data: %s\n", error.what());
      return 1;
    }
    if (!writeFile(outDir / file.name, bytes)) {
      std::fprintf(stderr, "quorvane-make-data: cannot write %s\n", (outDir / file.name).c_str());
      return 1;
    }
  }
  return 0;
}
