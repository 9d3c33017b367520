// One capture per destination at a time: a lock named after the folder or video file.
#pragma once

#include <string>

enum class CaptureLock {
  taken,          // held until the DestinationLock goes
  heldElsewhere,  // another process is capturing to the same destination
  unavailable,    // the system would not give the lock; the capture goes ahead without it
};

// A held lock, let go when the object goes (or the process ends, however it ends).
class DestinationLock {
 public:
  DestinationLock() = default;
  ~DestinationLock();
  DestinationLock(const DestinationLock&) = delete;
  DestinationLock& operator=(const DestinationLock&) = delete;

 private:
  friend CaptureLock lockCaptureDestination(const std::string& destination, DestinationLock& lock);
  int fd_ = -1;  // the bound socket
};

// Takes the lock on the destination without waiting. Two names for one place (through
// links, "." and "..", a trailing slash) take the same lock. Nothing is written in the
// destination's folder: the lock is a name in the kernel's abstract socket space, which
// the kernel lets go with the socket; a program the process starts does not inherit it.
CaptureLock lockCaptureDestination(const std::string& destination, DestinationLock& lock);
