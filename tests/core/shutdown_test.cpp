// The shutdown as a recorded sequence of its steps against the scripted control: the order, the
// control stopped only while playing, every interface released once, the media-info object closed
// after the cover threads, the last song and system volume saved as the run left them, and a second
// close running nothing. Each test runs in a process of its own (the shutdown runs once per run).
#include "core/shutdown.h"

#include "core/playback.h"
#include "core/player_module.h"
#include "phone/power.h"
#include "platform/power.h"
#include "player_fixture.h"

namespace {

std::vector<std::string> steps;
void Record(const char* step) { steps.push_back(step); }

const std::vector<std::string> kOrder = {
    "timers",
    "last folder and song",
    "stop",
    "options panel",
    "system volume",
    "published song",
    "lock screen",
    "state notifications",
    "audio manager",
    "settings program",
    "sensors and remote windows",
    "plug-ins",
    "event sink",
    "player control",
    "unattended mode",
    "audio device",
    "power thread",
    "call monitoring",
    "cover threads",
    "media-info",
    "library files",
    "fonts",
    "screen",
    "caches",
};

class ShutdownTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    steps.clear();
    ShutdownStepObserver = Record;
    StartLoaded = {true, true, true};
  }
  void TearDown() override {
    ShutdownStepObserver = nullptr;
    PlayerTest::TearDown();
  }
};

TEST_F(ShutdownTest, StepsRunInOrderOnceAndReleaseEachInterfaceOnce) {
  Start(2);
  PlayPosition = 33;
  ASSERT_EQ(0, PlayerState.Paused);
  ASSERT_EQ(1, PowerRequirementsHeld(u"WAV1:"));
  SaveLastSystemVolume = 1;  // but nothing was started since: no volume of the run's own
  Calls();
  control->AddRef();  // the test's own reference, to look at the control afterwards
  const ULONG before = control->refs();

  ShutdownPlayer();
  EXPECT_EQ(kOrder, steps);
  EXPECT_EQ(std::vector<std::string>({"stop", "Unadvise", "close"}), Calls());
  // The player's four references (connection point, transport controls, settings, player) are gone,
  // each once.
  EXPECT_EQ(before - 4, control->refs());
  EXPECT_EQ(nullptr, WmpControls);
  EXPECT_EQ(nullptr, TarvoModule.host.player);
  EXPECT_EQ(nullptr, TarvoModule.host.connectionPoint);
  EXPECT_EQ(0, PowerRequirementsHeld(u"WAV1:"));

  std::u16string saved(LAST_MUSIC_CHARS, u'\0');
  ASSERT_TRUE(SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, u"LastMusic", saved.data(),
                                          LAST_MUSIC_CHARS)));
  EXPECT_EQ(paths[2], std::u16string(saved.c_str()));
  EXPECT_EQ(33u, RegDword(u"LastDuration"));
  EXPECT_EQ(0, RegByte(u"LastPaused"));
  EXPECT_EQ(0xFFFFFFFFu, RegDword(u"LastSystemVolume"));  // a 0 would mute the next start

  // A second close (WM_DESTROY after WM_CLOSE) runs nothing again.
  steps.clear();
  SendMessageW(window, WM_DESTROY, 0, 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(before - 4, control->refs());
  DestroyPlayerHostMembers();  // the module's clean-up at exit finds nothing left
  EXPECT_EQ(before - 4, control->refs());
  control->Release();
}

TEST_F(ShutdownTest, APausedPlayerIsNotStoppedAndKeepsItsSystemVolume) {
  SaveLastSystemVolume = 1;
  Start(1);  // a song started: the run has a volume of its own
  PauseMusic();
  ASSERT_EQ(1, PlayerState.Paused);
  PlayWaveVolume = 0x40004000;
  Calls();
  ShutdownPlayer();
  EXPECT_EQ(std::vector<std::string>({"Unadvise", "close"}), Calls());
  EXPECT_EQ(0x40004000u, RegDword(u"LastSystemVolume"));
  EXPECT_EQ(1, RegByte(u"LastPaused"));
}

TEST_F(ShutdownTest, AStartThatLoadedNothingSavesNothing) {
  StartLoaded = {false, false, false};
  ShutdownPlayer();
  EXPECT_EQ(kOrder, steps);
  EXPECT_EQ(0xFFFFFFFFu, RegDword(u"LastDuration"));
  EXPECT_EQ(-1, RegByte(u"LastShowSlide"));
}

}  // namespace
