// Test harness: a program or a function run in a child with its output captured,
// temporary folders, and whole-file reads.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
  std::string out;        // every byte written on standard output
  std::string err;        // every byte written on standard error
  int status = -1;        // exit status when the process exited, else -1
  int signal = 0;         // the signal that ended the process, else 0
  bool timedOut = false;  // killed after the time limit
};

constexpr std::chrono::milliseconds defaultRunTimeout{60000};

// Runs args[0] (searched on PATH when it holds no slash) with the arguments
// args[1..] in workingDir (the current folder when empty). stdinText is fed
// through a pipe that is closed after writing; env entries are set on top of
// the inherited environment. Both output pipes are drained while the program
// runs, and a program still running after the timeout is killed.
RunResult runProgram(const std::vector<std::string>& args, const std::string& workingDir,
                     const std::string& stdinText = "",
                     const std::vector<std::pair<std::string, std::string>>& env = {},
                     std::chrono::milliseconds timeout = defaultRunTimeout);

// Runs body in a forked child fed stdinText, with its standard output and
// error captured. When body returns the child ends through exit(0), so exit
// handlers run as they do in the program. For functions that end the process
// themselves, and for code that must not touch this process's state.
RunResult runInChild(const std::function<void()>& body, const std::string& stdinText = "",
                     std::chrono::milliseconds timeout = defaultRunTimeout);

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relativePath) const {
    return path_ / relativePath;
  }
  // Writes bytes to relativePath inside the folder, creating parent folders.
  std::filesystem::path write(const std::string& relativePath, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// A TemporaryFolder with an empty data/ in it, made the working folder for the
// object's lifetime, so the program's fixed relative paths land in it.
class TemporaryWorkingFolder : public TemporaryFolder {
 public:
  TemporaryWorkingFolder();
  ~TemporaryWorkingFolder();

 private:
  std::filesystem::path previous_;
};

// Every byte of the file; empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);
