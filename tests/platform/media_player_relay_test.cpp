// The way the pipeline's messages reach the control's hidden window: every message kept from any
// thread is taken by the window, and a message that arrives after the window found none left brings
// a new note (so no message waits without one).
#include <atomic>
#include <thread>
#include <vector>

#include "platform/src/media_player_internal.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

using media_player_detail::BusRelay;
using media_player_detail::kBusNote;

int notes = 0;
BusRelay* relay = nullptr;
int taken = 0;

LRESULT CALLBACK NoteWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kBusNote) return DefWindowProcW(window, message, wparam, lparam);
  ++notes;
  while (GstMessage* kept = relay->Take()) {
    ++taken;
    gst_message_unref(kept);
  }
  return 0;
}

class BusRelayTest : public DeviceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media_player_detail::StartGStreamer());
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NoteWindow;
    wc.lpszClassName = u"RelayTest";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, u"RelayTest", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    relay = new BusRelay(window);
    notes = taken = 0;
  }
  void TearDown() override {
    delete relay;
    DestroyWindow(window);
  }
  static GstMessage* NewMessage() {
    return gst_message_new_application(nullptr, gst_structure_new_empty("t"));
  }
  HWND window = nullptr;
};

TEST_F(BusRelayTest, OneNoteUntilTheWindowFindsNoneLeftThenANewOne) {
  relay->Keep(NewMessage());
  relay->Keep(NewMessage());
  PumpUntilIdle();
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(taken, 2);
  relay->Keep(NewMessage());  // after the window found none left
  PumpUntilIdle();
  EXPECT_EQ(notes, 2);
  EXPECT_EQ(taken, 3);
  relay->Keep(NewMessage());
  relay->Clear();  // dropped with a pipeline's stop; the outstanding note finds nothing
  PumpUntilIdle();
  EXPECT_EQ(taken, 3);
  relay->Keep(NewMessage());
  PumpUntilIdle();
  EXPECT_EQ(taken, 4);
}

TEST_F(BusRelayTest, MessagesFromOtherThreadsAreAllTakenWhileTheWindowTakesThem) {
  constexpr int kThreads = 4, kEach = 2000;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) relay->Keep(NewMessage());
      --running;
    });
  }
  // The window takes what it is told of; once the posters are done, one more pass must find every
  // message without any further note.
  while (running > 0) PumpUntilIdle();
  for (auto& poster : posters) poster.join();
  PumpUntilIdle();
  EXPECT_EQ(taken, kThreads * kEach);
}

}  // namespace
