// Dropped models: the importer run on each into a private data set, then its orbit played.
#include "app/dropped_model.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/spline_reader.h"
#include "base/executable_folder.h"
#include "display/vesa.h"
#include "machine/console.h"
#include "machine/screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string privateFolder;  // made at the first drop, removed at the end of the run

// The data set's files the importer does not write, taken from the working folder's data/.
bool makePrivateFolder(std::string& why) {
  if (!privateFolder.empty()) return true;
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
      "/quorvane-model-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why = "cannot make a folder for it: " + std::string(std::strerror(errno));
    return false;
  }
  privateFolder = pattern;
  std::error_code error;
  fs::create_directory(privateFolder + "/data", error);
  for (const char* name : {"fakeobj.x", "flare.raw"}) {
    if (!error) fs::copy_file(std::string("data/") + name, privateFolder + "/data/" + name, error);
  }
  if (error) {
    why = "cannot make its data set: " + error.message();
    return false;
  }
  return true;
}

// SIGCHLD's disposition set to the default for as long as it lives, then put back.
class ChildSignalDefault {
 public:
  ChildSignalDefault() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    set_ = ::sigaction(SIGCHLD, &standard, &previous_) == 0;
  }
  ~ChildSignalDefault() {
    if (set_) ::sigaction(SIGCHLD, &previous_, nullptr);
  }
  ChildSignalDefault(const ChildSignalDefault&) = delete;
  ChildSignalDefault& operator=(const ChildSignalDefault&) = delete;

 private:
  struct sigaction previous_ {};
  bool set_ = false;
};

// Runs the importer on model into the private data set; its messages come back in output.
bool runImporter(const std::string& model, std::string& output) {
  const std::string importer = executableFolder() + "quorvane-import";
  const std::string object = privateFolder + "/data/quorvane.x";
  std::vector<std::string> args{importer, "--orbit", droppedOrbitSeconds, "--", model, object};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    output = std::strerror(errno);
    return false;
  }
  // With SIGCHLD ignored (as a parent may leave it) the importer would be reaped unseen and
  // its status lost: it is taken as the default until the importer is waited for.
  const ChildSignalDefault childSignal;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  const int spawned =
      posix_spawn(&child, importer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    output = "cannot run " + importer + ": " + std::strerror(spawned);
    return false;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (output.size() < 65536) output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  pid_t waited = -1;
  while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    output += "cannot tell how " + importer + " ended: " + std::strerror(errno) + "\n";
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The importer's lines, each after "quorvane: ".
void tell(const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::cerr << "quorvane: " << lines.substr(start, end - start) << "\n";
    start = end + 1;
  }
  std::cerr << std::flush;
}

// Plays the private data set's orbit, over and over, until a key or another drop.
void playOrbit() {
  std::ifstream spline(privateFolder + "/data/quorvane.spl");
  if (!parseCameraPath(spline, cameraPath).ok || cameraPath.keyCount < playablePathKeys) return;
  announceFrameCount(0);
  for (;;) {
    float t = startPlayPath();
    bool shown = false;
    while (!kbhit() && !modelDropped() && drawNextPlayFrame(t)) {
      flipPageOfSize(screenSize);
      shown = true;
    }
    if (!shown || kbhit() || modelDropped()) return;
  }
}

}  // namespace

bool playDroppedModels() {
  while (modelDropped()) {
    const std::string model = takeDroppedModel();
    std::string why, output;
    if (!makePrivateFolder(why)) {
      std::cerr << "quorvane: cannot import " << model << ": " << why << std::endl;
      return false;
    }
    if (!runImporter(model, output)) {
      std::cerr << "quorvane: cannot import " << model << ":\n";
      tell(output);
      return false;
    }
    // The importer names the object it wrote: named by the model instead.
    const std::string object = privateFolder + "/data/quorvane.x: ";
    if (output.compare(0, object.size(), object) == 0)
      output.replace(0, object.size(), model + ": ");
    tell(output);
    reloadScene(privateFolder);
    const std::string title = "quorvane - " + fs::path(model).filename().string();
    setScreenTitle(title.c_str());
    playOrbit();
  }
  return true;
}

void removeDroppedModelFolder() {
  if (privateFolder.empty()) return;
  std::error_code error;
  fs::remove_all(privateFolder, error);
  privateFolder.clear();
}
