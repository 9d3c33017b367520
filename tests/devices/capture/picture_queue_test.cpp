// The captures' picture queue: slots come free in order however the writers finish, a
// closed queue is emptied before its writers end, and a failure stops both ends.
#include "devices/capture/native/picture_queue.h"

#include <gtest/gtest.h>

namespace {

Picture pictureOf(std::uint32_t pixel) { return Picture{1, 1, {pixel}}; }

TEST(PictureQueue, SlotsComeFreeInOrderWhenWritersFinishOutOfOrder) {
  PictureQueue queue(2);
  ASSERT_TRUE(queue.put(pictureOf(10)));
  ASSERT_TRUE(queue.put(pictureOf(11)));
  const auto first = queue.take();
  const auto second = queue.take();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->index, 0u);
  EXPECT_EQ(second->index, 1u);
  EXPECT_EQ(first->picture->pixels[0], 10u);
  EXPECT_EQ(second->picture->pixels[0], 11u);
  queue.written(1);
  EXPECT_EQ(queue.writtenCount(), 0u);  // picture 0 still holds its slot, so 1 does too
  queue.written(0);
  EXPECT_EQ(queue.writtenCount(), 2u);
  EXPECT_TRUE(queue.waitUntilWritten());
  ASSERT_TRUE(queue.put(pictureOf(12)));  // the slot of picture 0, reused
  const auto third = queue.take();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->index, 2u);
  EXPECT_EQ(third->picture->pixels[0], 12u);
}

TEST(PictureQueue, AClosedQueueIsEmptiedBeforeItsWritersEnd) {
  PictureQueue queue(4);
  ASSERT_TRUE(queue.put(pictureOf(1)));
  queue.close();
  const auto taken = queue.take();
  ASSERT_TRUE(taken);
  queue.written(taken->index);
  EXPECT_FALSE(queue.take());
  EXPECT_FALSE(queue.failed());
}

TEST(PictureQueue, AFailureStopsBothEndsAndKeepsTheFirstReason) {
  PictureQueue queue(4);
  ASSERT_TRUE(queue.put(pictureOf(1)));
  queue.fail("cannot write frame a");
  queue.fail("cannot write frame b");
  EXPECT_FALSE(queue.take());
  EXPECT_FALSE(queue.put(pictureOf(2)));
  EXPECT_FALSE(queue.waitUntilWritten());
  EXPECT_TRUE(queue.failed());
  EXPECT_EQ(queue.failure(), "cannot write frame a");
}

}  // namespace
