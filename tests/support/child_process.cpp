// Child processes for tests: fork, three pipes drained with poll, a time limit.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace {
using Clock = std::chrono::steady_clock;

// Runs a function or another executable in a forked child, feeds it text and returns its output,
// its errors and how it ended. Both entry points make three pipes and fork; the child turns its
// ends into standard streams, and the parent hands the rest to collect. One poll loop there serves
// all three pipes, so neither side can block for good on a full one, and the time limit is kept in
// the same loop.
struct Pipes {
  int in[2], out[2], err[2];
};

Pipes makePipes() {
  Pipes p;
  // Close-on-exec keeps these descriptors out of an executed program; the copies dup2 makes in
  // attach don't inherit the flag and stay open.
  if (pipe2(p.in, O_CLOEXEC) != 0 || pipe2(p.out, O_CLOEXEC) != 0 || pipe2(p.err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  return p;
}

// In the child: the pipes become its standard streams.
void attach(Pipes& p) {
  dup2(p.in[0], STDIN_FILENO);
  dup2(p.out[1], STDOUT_FILENO);
  dup2(p.err[1], STDERR_FILENO);
  // A forked function never reaches exec, so the originals are closed by hand. If the child kept
  // the write end of its own input, it would never read end of file.
  for (int fd : {p.in[0], p.in[1], p.out[0], p.out[1], p.err[0], p.err[1]}) close(fd);
}

ChildOutcome collect(pid_t pid, Pipes& p, const std::string& stdinText, std::chrono::milliseconds limit) {
  ChildOutcome outcome;
  // The parent gives up the child's ends; while it held a write end of out or err, read could not
  // return 0 after the child exits.
  close(p.in[0]);
  close(p.out[1]);
  close(p.err[1]);
  int in = p.in[1], out = p.out[0], err = p.err[0];
  // Non-blocking, so a write larger than the pipe's free space returns a partial count instead of
  // stalling the loop.
  for (int fd : {in, out, err}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  // With nothing to send, closing at once gives the child an immediate end of file.
  if (stdinText.empty()) {
    close(in);
    in = -1;
  }
  const Clock::time_point deadline = Clock::now() + limit;
  while (out >= 0 || err >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      outcome.timedOut = true;
      break;
    }
    // poll skips negative descriptors, so closed streams keep their slots and the indexes stay
    // fixed.
    pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
    // After EINTR every revents is still 0, so the round does nothing and the time left is worked
    // out again.
    if (poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) break;
    if (in >= 0 && fds[0].revents != 0) {
      const ssize_t n = write(in, stdinText.data() + written, stdinText.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Closing after the last byte is what ends the child's input. A failed write, such as EPIPE
      // from a child that stopped reading, closes it too, without ending the run.
      if ((n < 0 && errno != EAGAIN) || written == stdinText.size()) {
        close(in);
        in = -1;
      }
    }
    int* fd[2] = {&out, &err};
    std::string* text[2] = {&outcome.out, &outcome.err};
    for (int k = 0; k < 2; ++k) {
      if (*fd[k] < 0 || fds[k + 1].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = read(*fd[k], chunk, sizeof chunk);
      if (n > 0) {
        text[k]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        close(*fd[k]);
        *fd[k] = -1;
      }
    }
  }
  for (int fd : {in, out, err}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  // Reaps the child, also after a kill, so that no zombie is left.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}
}  // namespace

ChildOutcome runForked(const std::function<void()>& body, const std::string& stdinText,
                       std::chrono::milliseconds limit) {
  Pipes p = makePipes();
  // Text still buffered at the fork would exist in both processes and be printed twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // A reader that goes away must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    attach(p);
    body();
    // Unlike _exit, this flushes what body left in the stdio buffers into the pipes.
    std::exit(0);
  }
  return collect(pid, p, stdinText, limit);
}

ChildOutcome runExecutable(const std::vector<std::string>& args, const std::string& workingDir,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& stdinText, std::chrono::milliseconds limit) {
  // argv points into these copies, because execv takes mutable strings; the vector must not change
  // before the call.
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  Pipes p = makePipes();
  std::fflush(nullptr);
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the default is restored first.
    signal(SIGPIPE, SIG_DFL);
    attach(p);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    // execv doesn't search PATH, and a relative path is resolved after the chdir above. It returns
    // only on failure, which the parent sees as status 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
  return collect(pid, p, stdinText, limit);
}
