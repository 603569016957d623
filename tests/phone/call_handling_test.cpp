// Call handling over the simulated telephony lines: the call events written as the phone writes them,
// delivered to the line callback through the main thread's queue, drive the pause, the minimised
// window and the resume 2.5 s after the last call (manual clock).
#include "phone/call_handling.h"

#include <string>

#include "core/playback.h"
#include "core/player_fixture.h"
#include "core/timer_ids.h"
#include "platform/code_pages.h"
#include "platform/telephony.h"
#include "support/message_pump.h"

namespace {

class CallHandlingTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_EQ(0, InitializeTapi(u"Tarvo"));
    PlayFile(paths[0].c_str(), 0, 0);
    ASSERT_EQ(0, PlayerState.Paused);
    PlayerState.ResumeAfterCall = 1;
  }
  void TearDown() override {
    EXPECT_EQ(0, TelephonyCallHandlesHeld());
    ShutdownTapi();
    PlayerTest::TearDown();
  }
  // The phone's side of a call event (as tarvo-device call writes it), then the queue run.
  void Event(unsigned id, DWORD state, DWORD media = LINEMEDIAMODE_INTERACTIVEVOICE) {
    DWORD n = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Sequence", &n);
    ++n;
    const std::u16string name = u"Event" + Utf8ToWide(std::to_string(n));
    char text[64];
    std::snprintf(text, sizeof text, "%u %x %x", id, state, media);
    ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, name.c_str(),
                                      Utf8ToWide(text).c_str()));
    ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Sequence", n));
    PumpUntilIdle();
  }
};

constexpr DWORD kOffer = LINECALLSTATE_OFFERING, kDial = LINECALLSTATE_DIALING,
                kConnect = LINECALLSTATE_CONNECTED, kEnd = LINECALLSTATE_DISCONNECTED;

struct Step {
  unsigned call;
  DWORD state;
  BYTE paused, in_call, offering, outgoing;
};
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  bool resumes;  // playing again 2.5 s after the last step
};

TEST_F(CallHandlingTest, CallStateMachine) {
  const Scenario scenarios[] = {
      {"offered and rejected", {{1, kOffer, 1, 0, 1, 0}, {1, kEnd, 1, 0, 0, 0}}, true},
      {"answered and ended",
       {{1, kOffer, 1, 0, 1, 0}, {1, kConnect, 1, 1, 0, 0}, {1, kEnd, 1, 0, 0, 0}},
       true},
      {"dialled, never connected", {{1, kDial, 1, 0, 0, 1}, {1, kEnd, 1, 0, 0, 0}}, true},
      {"dialled and connected",
       {{1, kDial, 1, 0, 0, 1}, {1, kConnect, 1, 1, 0, 0}, {1, kEnd, 1, 0, 0, 0}},
       true},
      {"two calls: the first ends, the second keeps the pause",
       {{1, kOffer, 1, 0, 1, 0},
        {1, kConnect, 1, 1, 0, 0},
        {2, kOffer, 1, 1, 1, 0},
        {2, kConnect, 1, 1, 0, 0},
        {1, kEnd, 1, 1, 0, 0}},
       false},
      {"two calls, both ended",
       {{1, kOffer, 1, 0, 1, 0},
        {1, kConnect, 1, 1, 0, 0},
        {2, kOffer, 1, 1, 1, 0},
        {2, kConnect, 1, 1, 0, 0},
        {2, kEnd, 1, 1, 0, 0},
        {1, kEnd, 1, 0, 0, 0}},
       true},
      {"a second offering before the first is answered",
       {{1, kOffer, 1, 0, 1, 0}, {2, kOffer, 1, 0, 1, 0}, {2, kEnd, 1, 0, 0, 0}},
       true},
  };
  unsigned base = 0;
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    for (const Step& step : s.steps) {
      Event(base + step.call, step.state);
      EXPECT_EQ(step.paused, PlayerState.Paused);
      EXPECT_EQ(step.in_call, TapiSession.inCall);
      EXPECT_EQ(step.offering, TapiSession.offering);
      EXPECT_EQ(step.outgoing, TapiSession.outgoing);
    }
    EXPECT_NE(0u, MinimiseTick);
    PumpFor(2499);
    EXPECT_EQ(1, PlayerState.Paused);
    PumpFor(1);
    EXPECT_EQ(s.resumes ? 0 : 1, PlayerState.Paused);
    PumpFor(5000);  // the timer does not come back
    EXPECT_EQ(s.resumes ? 0 : 1, PlayerState.Paused);
    // End whatever is left and start from playing.
    Event(base + 2, kEnd);
    Event(base + 1, kEnd);
    PumpFor(2500);
    if (PlayerState.Paused) PauseMusic();
    PausedByCall = 0;
    base += 10;
  }
}

TEST_F(CallHandlingTest, NoResumeWhenSwitchedOffOrWhenTheCallDidNotPause) {
  PlayerState.ResumeAfterCall = 0;
  Event(1, kOffer);
  Event(1, kEnd);
  PumpFor(3000);
  EXPECT_EQ(1, PlayerState.Paused);

  // Already paused by the user: the call leaves it paused.
  PlayerState.ResumeAfterCall = 1;
  PausedByCall = 0;
  Event(2, kOffer);
  EXPECT_EQ(0, PausedByCall);
  Event(2, kEnd);
  PumpFor(3000);
  EXPECT_EQ(1, PlayerState.Paused);

  // Played again by hand during the call: the resume does not pause it.
  Event(3, kOffer);  // still paused: nothing to resume
  PauseMusic();
  PausedByCall = 1;
  Event(3, kEnd);
  PumpFor(3000);
  EXPECT_EQ(0, PlayerState.Paused);
}

TEST_F(CallHandlingTest, ANonVoiceCallEndRestartsTheMonitoring) {
  Event(1, kDial, LINEMEDIAMODE_DATAMODEM);
  EXPECT_EQ(0, PlayerState.Paused);  // a data call does not pause
  Event(1, kEnd, LINEMEDIAMODE_DATAMODEM);
  PumpFor(600);
  EXPECT_NE(nullptr, TapiSession.app);
  // The new lines follow calls.
  Event(2, kOffer);
  EXPECT_EQ(1, PlayerState.Paused);
  Event(2, kEnd);
}

TEST_F(CallHandlingTest, RestartingServiceGivesUpAfterFiveSeconds) {
  ShutdownTapi();
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Restarting", 1));
  EXPECT_EQ(static_cast<LONG>(LINEERR_REINIT), InitializeTapi(u"Tarvo"));
  EXPECT_EQ(nullptr, TapiSession.app);
  ASSERT_EQ(S_OK, RegistrySetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Restarting", 0));
  EXPECT_EQ(0, InitializeTapi(u"Tarvo"));
}

}  // namespace
