// Message queues.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/sync.h"

namespace {

// Exercises message queues through handles that each serve one end, reading or writing. Options
// fills in the creation struct, including the size that creation checks. The first test opens a
// write end from a read handle and waits on the queue beside an event; the second joins two ends
// by name and takes a queue of two messages through its full, short-buffer, alert and
// blocked-writer cases. GetLastError is read straight after a failing call, before another call
// can change it.
MSGQUEUEOPTIONS Options(DWORD max_messages, DWORD max_size, BOOL read) {
  MSGQUEUEOPTIONS o = {};
  o.dwSize = sizeof(o);
  o.dwMaxMessages = max_messages;
  o.cbMaxMessage = max_size;
  o.bReadAccess = read;
  return o;
}

TEST(MsgQueues, ReadEndIsWaitableBesideAStopEvent) {
  EXPECT_EQ(sizeof(MSGQUEUEOPTIONS), 20u);
  MSGQUEUEOPTIONS read_options = Options(20, 44, TRUE);
  HANDLE queue = CreateMsgQueue(nullptr, &read_options);
  ASSERT_NE(queue, nullptr);
  MSGQUEUEOPTIONS write_options = Options(20, 44, FALSE);
  HANDLE writer = OpenMsgQueue(nullptr, queue, &write_options);
  ASSERT_NE(writer, nullptr);
  HANDLE stop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The order fixes the results: a queued message gives WAIT_OBJECT_0 and the stop event gives
  // WAIT_OBJECT_0 + 1.
  HANDLE both[2] = {queue, stop};

  BYTE message[44] = {};
  message[0] = 1;
  message[32] = 1;   // AC line
  message[34] = 80;  // battery percent
  std::thread sender([&] { WriteMsgQueue(writer, message, sizeof(message), INFINITE, 0); });
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 5000), WAIT_OBJECT_0);
  sender.join();
  BYTE got[44] = {};
  // Starting flags at 9 shows that the 0 expected below was written by the read.
  DWORD n = 0, flags = 9;
  EXPECT_TRUE(ReadMsgQueue(queue, got, sizeof(got), &n, 0, &flags));
  EXPECT_EQ(n, 44u);
  EXPECT_EQ(flags, 0u);
  EXPECT_EQ(std::memcmp(got, message, 44), 0);
  EXPECT_FALSE(ReadMsgQueue(queue, got, sizeof(got), &n, 0, &flags));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  SetEvent(stop);
  // The read emptied the queue, so it is no longer signalled and the event at index 1 is reported.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);

  // Ends are one-way.
  EXPECT_FALSE(WriteMsgQueue(queue, message, 4, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadMsgQueue(writer, got, sizeof(got), &n, 0, &flags));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseMsgQueue(writer));
  EXPECT_TRUE(CloseMsgQueue(queue));
  EXPECT_FALSE(CloseMsgQueue(stop));  // not a queue
  CloseHandle(stop);
}

TEST(MsgQueues, SizesAndLimits) {
  MSGQUEUEOPTIONS bad = Options(2, 0, TRUE);
  EXPECT_EQ(CreateMsgQueue(nullptr, &bad), nullptr);
  bad = Options(2, 8, TRUE);
  // A size of 12 does not match the struct's 20 bytes, so creation is refused.
  bad.dwSize = 12;
  EXPECT_EQ(CreateMsgQueue(nullptr, &bad), nullptr);

  MSGQUEUEOPTIONS w = Options(2, 8, FALSE);
  MSGQUEUEOPTIONS r = Options(2, 8, TRUE);
  HANDLE writer = CreateMsgQueue(u"limits", &w);
  HANDLE reader = CreateMsgQueue(u"limits", &r);  // the same queue by name
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  char big[9] = "12345678";
  EXPECT_FALSE(WriteMsgQueue(writer, big, 9, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(WriteMsgQueue(writer, "first", 5, 0, 0));
  EXPECT_TRUE(WriteMsgQueue(writer, "second", 6, 0, MSGQUEUE_MSGALERT));
  // The queue holds two messages at most, and a time-out of 0 makes the third write fail at once
  // instead of waiting.
  EXPECT_FALSE(WriteMsgQueue(writer, "third", 5, 0, 0));  // full
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  // A write handle is signalled while there is room, a read handle while there is a message.
  EXPECT_EQ(WaitForSingleObject(writer, 0), WAIT_TIMEOUT);  // no room

  char buf[8];
  DWORD n = 0, flags = 0;
  EXPECT_FALSE(ReadMsgQueue(reader, buf, 4, &n, 0, &flags));  // too small: the message stays
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(ReadMsgQueue(reader, buf, sizeof(buf), &n, 0, &flags));
  EXPECT_EQ(std::string(buf, n), "first");
  EXPECT_EQ(WaitForSingleObject(writer, 0), WAIT_OBJECT_0);  // room again
  EXPECT_TRUE(ReadMsgQueue(reader, buf, sizeof(buf), &n, 0, &flags));
  EXPECT_EQ(std::string(buf, n), "second");
  EXPECT_EQ(flags, MSGQUEUE_MSGALERT);

  // A writer blocked on a full queue goes on when a reader makes room.
  WriteMsgQueue(writer, "a", 1, 0, 0);
  WriteMsgQueue(writer, "b", 1, 0, 0);
  std::thread blocked([&] { EXPECT_TRUE(WriteMsgQueue(writer, "c", 1, 10000, 0)); });
  // This gives the writer time to block. Should it start later than the read below, it finds room
  // at once and the order stays the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ReadMsgQueue(reader, buf, sizeof(buf), &n, 0, &flags));
  blocked.join();
  // The read above took "a", so "b" and then the late "c" are left.
  std::string order;
  while (ReadMsgQueue(reader, buf, sizeof(buf), &n, 0, &flags)) order += std::string(buf, n);
  EXPECT_EQ(order, "bc");
  CloseMsgQueue(writer);
  CloseMsgQueue(reader);
}

}  // namespace
