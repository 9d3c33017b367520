// quorvane-import: turns a model (OBJ, glTF, STL, PLY, FBX, COLLADA) into the demo's object file.
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data_set.h"
#include "model_file.h"
#include "object_from_model.h"
#include "orbit.h"
#include "placement.h"
#include "relief.h"

namespace {

constexpr std::int64_t defaultMaxTriangles = 10000;
constexpr const char* usageLine =
    "usage: quorvane-import [--up x|y|z|-x|-y|-z] [--max-triangles N] [--relief plain|shape|face]"
    " [--orbit SECONDS] INPUT OUTPUT\n";

struct Options {
  UpAxis up = UpAxis::y;
  std::int64_t maxTriangles = defaultMaxTriangles;
  Relief relief = Relief::plain;
  double orbitSeconds = 0.0;  // 0: no orbit
  std::string input, output;
};

int usageError(const std::string& reason) {
  std::fprintf(stderr, "quorvane-import: %s\n%s", reason.c_str(), usageLine);
  return 2;
}

// At most ten digits are taken, so the sum cannot overflow 64 bits: 2147483648 gets through the
// loop and is refused by the range test at the end. A refused text may still have changed value.
bool parseCount(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= INT32_MAX;
}

// Returns 0 when the options are good, else the exit status already reported.
int parseOptions(int argc, char** argv, Options& options, bool& help) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
      return 0;
    } else if (arg == "--up" || arg == "--max-triangles" || arg == "--relief" || arg == "--orbit") {
      if (i + 1 == argc) return usageError(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "--up" && !parseUpAxis(value, options.up))
        return usageError("--up takes x, y, z, -x, -y or -z, not '" + std::string(value) + "'");
      if (arg == "--max-triangles" && !parseCount(value, options.maxTriangles))
        return usageError("--max-triangles takes a whole number from 1 to 2147483647, not '" +
                          std::string(value) + "'");
      if (arg == "--relief" && !parseRelief(value, options.relief))
        return usageError("--relief takes plain, shape or face, not '" + std::string(value) + "'");
      if (arg == "--orbit" && !parseOrbitSeconds(value, options.orbitSeconds))
        return usageError("--orbit takes a length in seconds from 2.9 to 69.9, not '" +
                          std::string(value) + "'");
    } else {
      return usageError("unknown option " + std::string(arg));
    }
  }
  if (files.size() != 2) return usageError("needs an input file and an output file");
  options.input = files[0];
  options.output = files[1];
  return 0;
}

// The file the object is written to: OUTPUT itself, or quorvane.x inside it when it names a
// folder. Refused (false, with the line printed) when what stands there is not a regular file
// or is the input itself, under any name or link.
bool resolveOutput(const std::string& input, std::string& output) {
  struct stat status {};
  if (::stat(output.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    if (output.back() != '/') output += '/';
    output += "quorvane.x";
  }
  if (::stat(output.c_str(), &status) != 0) return true;  // a new file, or one replaceFile tells
  if (!S_ISREG(status.st_mode)) {
    std::fprintf(stderr,
                 "%s: not a regular file: the importer replaces only a regular file, "
                 "or writes quorvane.x into a folder\n",
                 output.c_str());
    return false;
  }
  struct stat in {};
  if (::stat(input.c_str(), &in) == 0 && in.st_dev == status.st_dev && in.st_ino == status.st_ino) {
    std::fprintf(stderr, "%s: is the input file %s: the importer never writes over its input\n",
                 output.c_str(), input.c_str());
    return false;
  }
  return true;
}

// Holds back the signals that end a run from the terminal or a supervisor while the file is
// replaced, so an interrupt ends the run once the replacement is whole or undone, never with
// its temporary file left behind; the held signal then takes effect.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    held_ = ::sigprocmask(SIG_BLOCK, &ending, &previous_) == 0;
  }
  ~EndingSignalsHeld() {
    if (held_) ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
  bool held_ = false;
};

int inputError(const std::string& file, const ImportError& error) {
  if (error.line > 0)
    std::fprintf(stderr, "%s:%ld: %s\n", file.c_str(), error.line, error.reason.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (const int status = parseOptions(argc, argv, options, help); status != 0) return status;
  if (help) {
    std::printf(
        "%sINPUT is a %s model; OUTPUT, the object file, is replaced in one step\n"
        "together with the height maps beside it (bumpmap.raw, bump1.raw to bump3.raw):\n"
        "flat by default (plain), the model's own height (shape) or the shipped face's (face).\n"
        "--orbit SECONDS also writes quorvane.spl beside it: one level turn around the model,\n"
        "the whole model in view, as long as asked (in steps of 25 frames, 0.36 s).\n",
        usageLine, modelFormatList);
    return 0;
  }

  if (!resolveOutput(options.input, options.output)) return 1;

  PolygonModel model;
  ImportError error;
  ImportedObject object;
  if (!readModelFile(options.input, model, error) ||
      !makeObjectFile(model, options.up, options.maxTriangles, object, error))
    return inputError(options.input, error);

  // The object and its height maps beside it, replaced together, files already there keeping
  // their permission bits; the ending signals held meanwhile.
  std::vector<DataSetFile> files{{options.output, object.text}};
  const std::size_t slash = options.output.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : options.output.substr(0, slash + 1);
  for (HeightMapFile& map : reliefMaps(options.relief, object.placed))
    files.push_back({folder + map.name, std::move(map.bytes)});
  if (options.orbitSeconds > 0.0)
    files.push_back(
        {folder + "quorvane.spl", orbitSplineFile(object.placed, options.orbitSeconds)});
  DataSetFailure failure;
  bool written = false;
  {
    const EndingSignalsHeld held;
    written = writeDataSet(files, failure);
  }
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", failure.path.c_str(), failure.reason.c_str());
    return 1;
  }
  std::printf("%s: %zu vertices, %zu triangles", options.output.c_str(), object.vertexCount,
              object.triangleCount);
  if (object.triangleCount != object.readTriangles)
    std::printf(" (simplified from %zu)", object.readTriangles);
  std::printf("\n");
  return 0;
}
