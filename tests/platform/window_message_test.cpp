// Message queues: the order in which messages come out, WM_QUIT last, sending across threads,
// painting, key translation, thread messages and registered message numbers.
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// One call of Proc. The thread is kept so that a test can tell where a sent message really ran.
struct Seen {
  UINT message;
  WPARAM wparam;
  std::thread::id thread;
};
std::vector<Seen> seen;
// Proc and SeenMessages take this lock. Tests that touch seen directly do so only when no other
// thread is sending to Proc, for example after a join.
std::mutex seen_lock;
// While this is false, Proc answers WM_PAINT itself and the default procedure never gets to
// validate the window.
bool validate_paint = true;

// The lock covers only the push. DefWindowProcW can send further messages to this same procedure,
// and locking the non-recursive mutex again on one thread would hang. WM_APP + 50 answers twice
// its wparam, which lets a sender recognise a real reply: 21 gives 42.
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  {
    std::lock_guard<std::mutex> g(seen_lock);
    seen.push_back({message, wparam, std::this_thread::get_id()});
  }
  if (message == WM_APP + 50) return static_cast<LRESULT>(wparam * 2);
  if (message == WM_PAINT && !validate_paint) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<UINT> SeenMessages() {
  std::lock_guard<std::mutex> g(seen_lock);
  std::vector<UINT> out;
  for (auto& s : seen) out.push_back(s.message);
  return out;
}

class MessageTest : public DeviceTest {
 protected:
  void SetUp() override {
    seen.clear();
    validate_paint = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"Queue";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"Queue", u"Queue", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // Creating the window already calls Proc. Those messages are dropped so that tests can compare
    // the whole list exactly.
    seen.clear();
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window;
};

TEST_F(MessageTest, QuitComesOnlyAfterEveryPostedMessage) {
  PostMessageW(window, WM_APP + 1, 0, 0);
  PostQuitMessage(3);
  PostMessageW(window, WM_APP + 2, 0, 0);
  PostMessageW(nullptr, WM_APP + 3, 0, 0);  // a thread message
  std::vector<UINT> got;
  // GetMessageW returns 0 for WM_QUIT, which ends the loop and leaves the quit in msg. The quit is
  // requested second, yet the two messages posted after it still come out first.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) got.push_back(msg.message);
  EXPECT_EQ((std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}), got);
  EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
  EXPECT_EQ(3u, msg.wParam);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the quit is taken once
}

TEST_F(MessageTest, PeekHonoursRemoveAndFilters) {
  HWND other = CreateWindowExW(0, u"Queue", u"Other", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(window, WM_APP + 1, 0, 0);
  PostMessageW(other, WM_APP + 2, 0, 0);
  PostMessageW(window, WM_USER + 1, 0, 0);
  MSG msg;
  // This look leaves WM_APP + 1 queued. The two filtered reads below must pass over it, one by
  // window and one by number range, and the last read finds it still there.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_APP + 1), msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, other, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_APP + 2), msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(static_cast<UINT>(WM_APP + 1), msg.message);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(other);
}

TEST_F(MessageTest, SendFromAnotherThreadRunsOnTheOwnerBeforePostedMessages) {
  PostMessageW(window, WM_APP + 1, 0, 0);
  std::atomic<LRESULT> answer{-1};
  std::thread sender([&] { answer = SendMessageW(window, WM_APP + 50, 21, 0); });
  // Every look at the queue first runs what other threads sent; the posted message stays queued.
  MSG msg;
  // The send is carried out inside PeekMessageW on this thread, so the loop has to keep peeking
  // until Proc has recorded it. Only waiting for the sender would block both threads.
  while (SeenMessages().empty()) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_APP + 1), msg.message);
    std::this_thread::yield();
  }
  // After the join the answer is stored and nobody else calls Proc, so seen can be read below
  // without the lock.
  sender.join();
  EXPECT_EQ(42, answer.load());
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(static_cast<UINT>(WM_APP + 50), seen[0].message);
  EXPECT_EQ(std::this_thread::get_id(), seen[0].thread);
  PumpUntilIdle();
  EXPECT_EQ((std::vector<UINT>{WM_APP + 50, WM_APP + 1}), SeenMessages());
}

// A window procedure has no captures, so the test hands over its window through this global, set
// before the worker thread starts.
HWND main_window;
LRESULT CALLBACK PingBackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Sends back to the main thread's window while the main thread waits on its own send.
  if (message == WM_APP + 60) return SendMessageW(main_window, WM_APP + 50, wparam, 0) + 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(MessageTest, TwoThreadsSendingToEachOtherDoNotWaitForEver) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PingBackProc;
  wc.lpszClassName = u"PingBack";
  RegisterClassW(&wc);
  main_window = window;
  std::atomic<HWND> worker_window{nullptr};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    worker_window = CreateWindowExW(0, u"PingBack", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (!stop) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
      else
        std::this_thread::yield();
    }
    // The worker created the window, so the worker also destroys it, before its queue goes away.
    DestroyWindow(worker_window);
  });
  while (!worker_window) std::this_thread::yield();
  // The worker sends 7 back while this thread is still waiting here. Proc answers 14 from within
  // that wait, and PingBackProc adds 1, which makes 15. If a waiting sender did not serve incoming
  // sends, neither thread would go on.
  EXPECT_EQ(15, SendMessageW(worker_window, WM_APP + 60, 7, 0));
  stop = true;
  worker.join();
  EXPECT_EQ(0, SendMessageW(worker_window, WM_APP + 60, 7, 0));  // gone: no answer, no wait
}

TEST_F(MessageTest, PostFromAnotherThreadWakesABlockedGetMessage) {
  std::thread poster([&] {
    // The pause gives the main thread time to block in GetMessageW. If the post comes first the
    // test still passes, but then it does not exercise the wake-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessageW(window, WM_APP + 7, 1, 2);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(static_cast<UINT>(WM_APP + 7), msg.message);
  EXPECT_EQ(2, msg.lParam);
  poster.join();
}

TEST_F(MessageTest, PaintIsMadeForAnInvalidVisibleWindowAfterPostedMessages) {
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // hidden: no paint yet
  ShowWindow(window, SW_SHOWNA);
  PostMessageW(window, WM_APP + 1, 0, 0);
  PumpUntilIdle();
  EXPECT_EQ((std::vector<UINT>{WM_APP + 1, WM_PAINT}), SeenMessages());
  seen.clear();
  EXPECT_EQ(0, PumpUntilIdle());  // the default procedure validated it
  // A window that never validates keeps getting WM_PAINT until it does.
  validate_paint = false;
  InvalidateRect(window, nullptr, TRUE);
  // Removing WM_PAINT does not use it up: it is made again as long as some part of the window is
  // invalid.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_PAINT), msg.message);
  }
  // A partial validation leaves the rest invalid; covering it all ends the paints.
  RECT part{0, 0, 2, 2};
  // The window is 10 by 10, so validating a 2 by 2 corner still leaves something to paint.
  ValidateRect(window, &part);
  EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
  ValidateRect(window, nullptr);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // UpdateWindow paints at once, through the procedure.
  seen.clear();
  InvalidateRect(window, nullptr, FALSE);
  // Nothing reads the queue between the clear and the check, so the recorded WM_PAINT can only
  // come from this call.
  UpdateWindow(window);
  EXPECT_EQ((std::vector<UINT>{WM_PAINT}), SeenMessages());
}

TEST_F(MessageTest, CharacterKeysAreTranslatedToTheNextMessage) {
  struct Case {
    WPARAM key;
    WPARAM character;  // 0: no WM_CHAR
  } cases[] = {{'A', 'a'}, {'7', '7'}, {VK_RETURN, '\r'}, {VK_SPACE, ' '}, {VK_LEFT, 0}, {VK_F3, 0}};
  for (auto& c : cases) {
    // This marker is queued before the key is translated. WM_CHAR must still come out ahead of it,
    // and for keys without a character the marker is the very next message.
    PostMessageW(window, WM_APP + 9, 0, 0);
    MSG key{window, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(c.character != 0, TranslateMessage(&key) != FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    if (c.character) {
      EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
      EXPECT_EQ(c.character, msg.wParam);
      ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(static_cast<UINT>(WM_APP + 9), msg.message);
  }
  MSG up{window, WM_KEYUP, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&up));
}

TEST_F(MessageTest, ThreadMessagesReachTheThreadsQueue) {
  std::atomic<DWORD> id{0};
  std::atomic<UINT> got{0};
  std::thread worker([&] {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // The id is published only after the peek, because the main thread posts as soon as it sees a
    // nonzero id and the queue must exist by then.
    id = static_cast<DWORD>(gettid());
    if (GetMessageW(&msg, nullptr, 0, 0)) got = msg.message;
  });
  while (!id) std::this_thread::yield();
  EXPECT_TRUE(PostThreadMessageW(id, WM_APP + 4, 0, 0));
  worker.join();
  EXPECT_EQ(static_cast<UINT>(WM_APP + 4), got.load());
  EXPECT_FALSE(PostThreadMessageW(id, WM_APP + 4, 0, 0));  // the thread has ended
}

int timer_proc_calls = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++timer_proc_calls; }

TEST_F(MessageTest, AWmTimerNamingAnUnknownProcedureIsNotCalled) {
  // A posted WM_TIMER whose lParam is not a live timer's procedure must not be called through.
  MSG forged{window, WM_TIMER, 1, 0x1234, 0, {0, 0}};
  EXPECT_EQ(0, DispatchMessageW(&forged));
  timer_proc_calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 0, CountingTimerProc);
  // The message is built by hand with the id SetTimer returned, so the test need not wait for the
  // timer to fire. Once the timer is killed, the same message names no live timer and the count
  // stays at 1.
  MSG real{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(CountingTimerProc), 0, {0, 0}};
  DispatchMessageW(&real);
  EXPECT_EQ(1, timer_proc_calls);
  KillTimer(nullptr, id);
  DispatchMessageW(&real);
  EXPECT_EQ(1, timer_proc_calls);
}

TEST_F(MessageTest, FullQueueRefusesFurtherPosts) {
  int accepted = 0;
  while (accepted < 20000 && PostMessageW(window, WM_APP, 0, 0)) ++accepted;
  // The queue holds 10000 posted messages. The bound of 20000 in the loop only keeps the test
  // finite if posts were never refused.
  EXPECT_EQ(10000, accepted);
  EXPECT_EQ(10000, PumpUntilIdle());
  EXPECT_TRUE(PostMessageW(window, WM_APP, 0, 0));
}

TEST_F(MessageTest, RegisteredNamesGetStableNumbers) {
  UINT play = RegisterWindowMessageW(u"Play Pause");
  UINT forward = RegisterWindowMessageW(u"Forward");
  // Registered messages are numbered from 0xC000, above the WM_APP range, so they cannot collide
  // with the fixed numbers used here.
  EXPECT_GE(play, 0xC000u);
  EXPECT_NE(play, forward);
  // Names are matched without regard to case, and 0 is the answer for a name that cannot be
  // registered.
  EXPECT_EQ(play, RegisterWindowMessageW(u"play pause"));
  EXPECT_EQ(0u, RegisterWindowMessageW(u""));
  EXPECT_EQ(0u, RegisterWindowMessageW(nullptr));
}

TEST_F(MessageTest, ABrokenNamesFileKeepsItsGoodLines) {
  UINT first = RegisterWindowMessageW(u"Vol Up");
  std::string path = device.folder() + "/window_messages";
  std::string text = ReadWholeFile(path);
  // The good text is surrounded by a number that is not hexadecimal, a number without a name, one
  // that is larger than 16 bits, and a last line without its newline.
  WriteWholeFile(path, "zz junk\nc000\n10000 Big\n" + text + "c0ff Cut");
  EXPECT_EQ(first, RegisterWindowMessageW(u"Vol Up"));
  UINT added = RegisterWindowMessageW(u"Vol Down");
  EXPECT_NE(0u, added);
  EXPECT_NE(first, added);
  // Asking again checks that the new name was not lost behind the unfinished last line.
  EXPECT_EQ(added, RegisterWindowMessageW(u"Vol Down"));
}

}  // namespace
