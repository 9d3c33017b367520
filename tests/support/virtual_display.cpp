// Xvfb started with -displayfd, which writes the display number it chose once it is ready.
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

VirtualDisplay::VirtualDisplay() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    why_ = "Xvfb is not installed";
    return;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    why_ = "no pipe";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Descriptor 3 is the number passed to -displayfd below, so the server writes its display
    // number into this pipe.
    dup2(ready[1], 3);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
          "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a server that exits early gives end of file at once
  // instead of a 10-second wait.
  close(ready[1]);
  std::string number;
  pollfd in{ready[0], POLLIN, 0};
  while (poll(&in, 1, 10000) > 0) {
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() {
  // The exchange hands the pid to one caller only, so stop() on another thread and the destructor
  // never both wait for it.
  const pid_t pid = pid_.exchange(-1);
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
}
