// Runs a function in a forked child, or a program, with its standard streams captured.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ChildOutcome {
  std::string out;         // standard output
  std::string err;         // standard error
  int status = -1;         // exit status, when the child exited
  int signal = 0;          // the signal that ended it, else 0
  bool timedOut = false;   // killed at the time limit
};

constexpr std::chrono::milliseconds childTimeLimit{60000};

// Runs body in a forked child fed stdinText; the child ends through exit(0) when
// body returns, so exit handlers run as they do in the program.
ChildOutcome runForked(const std::function<void()>& body, const std::string& stdinText = "",
                       std::chrono::milliseconds limit = childTimeLimit);

// Runs a program in workingDir with env set on top of this process's environment.
ChildOutcome runExecutable(const std::vector<std::string>& args, const std::string& workingDir,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::string& stdinText = "", std::chrono::milliseconds limit = childTimeLimit);
