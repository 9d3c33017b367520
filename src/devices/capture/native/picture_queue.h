// The bounded queue of pictures behind both captures: the frame loop puts, writer threads
// take, and a slot is free again once every picture before it is written too.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/picture.h"

class PictureQueue {
 public:
  explicit PictureQueue(std::uint64_t slots) : slots_(slots), slotWritten_(slots, false) {}

  // Copies the picture into the next slot, waiting while every slot holds one not yet
  // written; false, queueing nothing, once the queue has failed.
  bool put(const Picture& picture);

  struct Taken {
    std::uint64_t index;     // 0 for the first picture put
    const Picture* picture;  // the writer's until it calls written(index)
  };
  // The next picture for a writer; nothing once the queue has failed, or once it is closed
  // and every picture has been taken.
  std::optional<Taken> take();
  // A writer is through with picture index.
  void written(std::uint64_t index);
  // The first failure's reason is kept; no picture is taken or put after it.
  void fail(const std::string& why);
  // No more pictures come: the writers end once every picture has been taken.
  void close();
  // Waits until every picture put is written; false when the queue has failed.
  bool waitUntilWritten();

  // Pictures 0 .. writtenCount() - 1 are all written (any thread may ask).
  std::uint64_t writtenCount() const;
  // Whether the queue has failed, and why.
  bool failed() const;
  std::string failure() const;

 private:
  std::vector<Picture> slots_;
  std::vector<bool> slotWritten_;  // the picture in the slot is written, out of order
  std::uint64_t queued_ = 0;       // pictures put
  std::uint64_t taken_ = 0;        // pictures a writer has taken
  std::uint64_t written_ = 0;      // pictures 0 .. written_ - 1 are all written
  bool closed_ = false;
  bool failed_ = false;
  std::string failure_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
};
