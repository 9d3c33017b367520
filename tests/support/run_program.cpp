// Child processes for tests: fork, pipes drained with poll, a time limit, exit status.
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include "devices/keyboard/stdin_keys.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// One pipe; both ends close on exec, so a program started by another test
// never inherits them.
struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {fds[0], fds[1]};
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writing to a pipe whose reader has gone raises SIGPIPE; it is blocked while a
// child runs (writes then fail with EPIPE) and a SIGPIPE raised meanwhile is
// consumed, so the test process never dies of it.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      const timespec now{0, 0};
      sigtimedwait(&pipeOnly, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  // The mask to give a child before it runs its own code.
  const sigset_t& previous() const { return previous_; }

 private:
  sigset_t previous_;
  bool wasPending_ = false;
};

// In the child: the three pipes become its standard streams.
void attachStandardStreams(Pipe& in, Pipe& out, Pipe& err) {
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
  for (int fd : {in.read, in.write, out.read, out.write, err.read, err.write}) close(fd);
}

[[noreturn]] void childFailure(const char* what) {
  const char* reason = std::strerror(errno);
  (void)!write(STDERR_FILENO, what, std::strlen(what));
  (void)!write(STDERR_FILENO, ": ", 2);
  (void)!write(STDERR_FILENO, reason, std::strlen(reason));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(127);
}

// Feeds stdinText, drains both outputs until they close, then reaps the child;
// past the deadline the child's whole process group is killed.
RunResult collect(pid_t pid, Pipe& in, Pipe& out, Pipe& err, const std::string& stdinText,
                  std::chrono::milliseconds timeout) {
  RunResult result;
  const Clock::time_point deadline = Clock::now() + timeout;
  closeFd(in.read);
  closeFd(out.write);
  closeFd(err.write);
  for (int fd : {in.write, out.read, err.read}) setNonBlocking(fd);

  std::size_t written = 0;
  if (stdinText.empty()) closeFd(in.write);
  auto killChild = [&] {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    result.timedOut = true;
  };

  while (in.write >= 0 || out.read >= 0 || err.read >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      killChild();
      break;
    }
    pollfd fds[3] = {{in.write, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    const int ready = poll(fds, 3, static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      killChild();
      break;
    }
    if (in.write >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in.write, stdinText.data() + written, stdinText.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == stdinText.size()) {
        closeFd(in.write);
      }
    }
    const std::pair<int*, std::string*> outputs[2] = {{&out.read, &result.out},
                                                      {&err.read, &result.err}};
    for (int k = 0; k < 2; ++k) {
      int& fd = *outputs[k].first;
      if (fd < 0 || fds[k + 1].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) {
        outputs[k].second->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        closeFd(fd);
      }
    }
  }
  closeFd(in.write);
  closeFd(out.read);
  closeFd(err.read);

  int waitStatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &waitStatus, result.timedOut ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    if (done == 0) {
      if (Clock::now() >= deadline) {
        killChild();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
  if (WIFEXITED(waitStatus)) result.status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) result.signal = WTERMSIG(waitStatus);
  return result;
}

// The inherited environment with the given entries set on top.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : env) replaced = replaced || key == name;
    if (!replaced) entries.push_back(text);
  }
  for (const auto& [key, value] : env) entries.push_back(key + "=" + value);
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}
}  // namespace

namespace {
// Forks a child whose standard streams are three pipes, in a process group of
// its own (a timeout kills everything it started), and runs inChild there,
// which must end the child; then feeds and drains the pipes as collect does.
RunResult runChild(const std::function<void()>& inChild, const std::string& stdinText,
                   std::chrono::milliseconds timeout) {
  Pipe in = makePipe(), out = makePipe(), err = makePipe();
  SigpipeBlock sigpipe;
  // Unflushed output of this process would otherwise be written twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setpgid(0, 0);
    // Nothing blocked, whatever this process holds back (a capture run in it holds the
    // stop signals), so the child gets each signal as a program started afresh does.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    attachStandardStreams(in, out, err);
    inChild();
    _exit(0);
  }
  return collect(pid, in, out, err, stdinText, timeout);
}
}  // namespace

RunResult runProgram(const std::vector<std::string>& args, const std::string& workingDir,
                     const std::string& stdinText,
                     const std::vector<std::pair<std::string, std::string>>& env,
                     std::chrono::milliseconds timeout) {
  if (args.empty()) throw std::invalid_argument("runProgram needs a program");
  // Everything the child needs is built before fork: between fork and exec it
  // only calls async-signal-safe functions.
  std::vector<std::string> argStrings = args;
  std::vector<std::string> envStrings = environmentWith(env);
  std::vector<char*> argv = pointersTo(argStrings);
  std::vector<char*> envp = pointersTo(envStrings);
  const auto start = [&] {
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) childFailure("chdir");
    execvpe(argv[0], argv.data(), envp.data());
    childFailure("exec");
  };
  return runChild(start, stdinText, timeout);
}

RunResult runInChild(const std::function<void()>& body, const std::string& stdinText,
                     std::chrono::milliseconds timeout) {
  const auto run = [&] {
    resetStdinKeys();  // the parent may have read its own standard input to its end
    body();
    std::exit(0);
  };
  return runChild(run, stdinText, timeout);
}

TemporaryFolder::TemporaryFolder() {
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        base / ("quorvane-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::write(const std::string& relativePath,
                                             const std::string& bytes) const {
  const std::filesystem::path file = path_ / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::FILE* stream = std::fopen(file.c_str(), "wb");
  if (stream == nullptr) throw std::runtime_error("cannot write " + file.string());
  const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  const bool closed = std::fclose(stream) == 0;
  if (n != bytes.size() || !closed) throw std::runtime_error("cannot write " + file.string());
  return file;
}

TemporaryWorkingFolder::TemporaryWorkingFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::create_directory(path() / "data");
  std::filesystem::current_path(path());
}

TemporaryWorkingFolder::~TemporaryWorkingFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
