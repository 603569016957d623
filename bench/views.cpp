// Whole views composed and presented by the frame tick on the device's 480 x 800 RGB565 screen
// (headless panel, raw frame buffer) with the generated skin: the Songs list with status bar, header,
// tab bar and credit line; Now Playing with the cover, the song bar, the playback bar and the options
// panel; the about page; frames of the flip from the cover to the queue panel. Each against a plain copy of a
// finished frame into the back buffer and the same present. Ratios read ours / peer.
#include "screens/views.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/collecting_reporter.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/display.h"
#include "gfx/text.h"
#include "phone/phone_status.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/wide_string.h"
#include "screens/about_view.h"
#include "screens/header_bar.h"
#include "screens/language.h"
#include "screens/layout.h"
#include "screens/library_lists.h"
#include "screens/now_playing.h"
#include "screens/skin.h"
#include "screens/song_bar.h"
#include "screens/status_bar.h"
#include "screens/tab_bar.h"
#include "screens/tab_buttons.h"
#include "screens/transitions.h"

namespace {

// Measures what it costs to compose a finished view, by timing the real drawing and a memory copy
// of the same pixels through the same present. Ready runs Prepare once, and all benchmarks then
// share its display, list and player state, so Show sets the view afresh before each measurement.
// Ours times the animation tick, Peer the copy, and FlipFrame does either for one fixed step of
// the flip. The thin BM_ functions choose the view or step, and main pairs their results by name
// and removes the temporary folder.
constexpr int32_t kWidth = 480, kHeight = 800;
std::string Root;

void Text(GfxImage* image, const WCHAR* text, COLORREF colour) {
  // The size is written as a base value shifted by one, 13 << 1 = 26, like the other sizes in
  // Prepare.
  RenderText(image, &Display, 13 << 1, 400, colour, text, DT_SINGLELINE, 0, 0, 0, RGB(0, 0, 0), 0, 0);
}

// The device, the program folder with the skin, the display on the panel, the layout and a Songs list.
bool Prepare() {
  char made[] = "/tmp/tarvo-bench-views-XXXXXX";
  // mkdtemp replaces the six X characters in place, so the array holds the real name afterwards.
  // If it fails, a fixed name is used.
  Root = mkdtemp(made) ? made : "/tmp/tarvo-bench-views";
  setenv("TARVO_HEADLESS", "1", 1);
  SetDeviceFolder(Root + "/device");
  DeviceFolder();
  if (std::FILE* f = std::fopen((Root + "/device/screen").c_str(), "w")) {
    std::fputs("size 480 800\n", f);
    std::fclose(f);
  }
  std::filesystem::create_directories(Root + "/tarvo");
  std::filesystem::copy(std::string(TARVO_SKINS_DIR) + "/s1/gfx", Root + "/tarvo/gfx",
                        std::filesystem::copy_options::recursive);
  // Places the program inside the temporary folder, next to the gfx folder copied just above.
  SetModuleFileOverride(Root + "/tarvo/tarvo");
  HiResShift = 1;
  InitDisplay(&Display);
  uint8_t kind = GFX_RAW_BUFFER;
  // The kind goes in by address and is tested again afterwards: a display opened as any other kind
  // counts as a failure, since the peers copy straight into the raw back buffer.
  if (!OpenDisplay(&Display, nullptr, &kind) || kind != GFX_RAW_BUFFER) return false;
  Layout.screenWidth = kWidth;
  Layout.screenHeight = kHeight;
  // With these numbers the height leaves 800 - 3 * (26 + 4) - 120 - 32 = 558, which is more than
  // the width of 480, so the cover size is 558.
  Layout.coverSize = std::max(kWidth, kHeight - 3 * ((13 << 1) + (2 << 1)) - (60 << 1) - (16 << 1));
  if (!LoadGraphics()) return false;
  LoadLanguage();
  SongInfoFont = CreateTahomaFont(14 << 1, 500);
  LayoutScreens();

  PhoneStatus.operatorX = 24 << 1;
  StringCchCopyW(PhoneStatus.operatorText, 260, u"Brenlo");
  StringCchCopyW(PhoneStatus.clockText, 20, u"12:45");
  PhoneStatus.signalBars = 4;
  PhoneStatus.batteryPercent = 80;
  PhoneStatus.batteryBlinkLevel = 32;
  PhoneStatus.iconSlots[0] = 1;

  // The shift doubles every base size below: 16 << s is 32 and 40 << s is 80, so the area runs
  // from 112 to 720.
  const int32_t s = 1, W = kWidth, H = kHeight;
  SongsList.SetGeometry(&Display, 16 << s, W, 30 << s, 6 << s, 6 << s, (38 << s) + (16 << s),
                        MakeColor(&Display, 200, 200, 200), MakeColor(&Display, 82, 112, 246));
  SongsList.SetFonts(16 << s, 14 << s, SongInfoFont, SongInfoFont, RGB(10, 10, 10), RGB(255, 255, 255),
                     RGB(80, 80, 80), RGB(255, 255, 255));
  SongsList.SetArea(0, (16 << s) + (40 << s), W, H - (40 << s));
  SongsList.SetPositions(W - (5 << s), W - (1 << s), MakeColor(&Display, 82, 112, 246));
  SongsList.SetCurrentMarker(&PlayingMarkerPicture);
  for (int i = 0; i < 500; ++i) {
    WCHAR path[64], title[32];
    // The title is formatted first because the path is made from it: item 7 becomes "\Music\Song
    // number 7.mp3". The longest title has 15 characters and the longest path 26, so both buffers
    // suffice.
    StringCchPrintfW(title, 32, u"Song number %d", i);
    StringCchPrintfW(path, 64, u"\\Music\\%s.mp3", title);
    SongsList.AddItem(path, title);
  }
  SongsList.AddShuffleRow(s_Shuffle, &ShuffleRowIcon, SHUFFLE_SONGS);
  SongsList.Rebuild(0);
  MainHeader.SetButtons(nullptr, &NowPlayingButton);
  MainHeader.SetCaption(u"Music (500 songs)", 15 << s, 400, RGB(255, 255, 255), RGB(10, 10, 10));

  Text(&NowPlayingLineImages[LINE_TITLE], u"Morning Light", RGB(255, 255, 255));
  Text(&NowPlayingLineImages[LINE_ARTIST], u"Aurora Quartet", RGB(200, 200, 200));
  Text(&NowPlayingLineImages[LINE_ALBUM], u"Northern Lights", RGB(200, 200, 200));
  Text(&TrackCounterImage, u"3 of 14", RGB(255, 255, 255));
  Text(&ElapsedTimeImage, u"1:07", RGB(255, 255, 255));
  Text(&RemainingTimeImage, u"-2:41", RGB(255, 255, 255));
  LayoutSongBar();
  ResetNowPlayingMarquee();
  // These agree with the texts rendered above: 67 seconds is 1:07, and 228 - 67 = 161 seconds is
  // the 2:41 remaining.
  PlayDuration = 228;
  PlayPosition = 67;
  MusicVolume = 70;
  PlayerState.TabBarShown = PlayerState.StatusBarShown = PlayerState.PlaybackBarShown = 1;
  return true;
}

bool Ready() {
  // The static keeps the first result, a failure too: after one failed Prepare every benchmark is
  // skipped with an error instead of trying again.
  static const bool ready = Prepare();
  return ready;
}

// Puts the view on screen and lets its bars finish fading.
void Show(BYTE view) {
  // An earlier benchmark may have left the options panel open; only Now Playing turns it on again
  // below.
  OptionsPanelShown = 0;
  if (view == VIEW_ABOUT) {
    // The about page is opened from the Songs view, whichever view the previous benchmark left
    // current.
    PlayerState.CurrentView = VIEW_SONGS;
    ShowAbout();
  } else {
    PlayerState.CurrentView = view;
    PlayerState.TabBarShown = 1;
    OptionsPanelShown = view == VIEW_NOW_PLAYING;
  }
  for (int i = 0; i < 12; ++i) AnimationTick();
}

void Ours(benchmark::State& state, BYTE view) {
  if (!Ready()) {
    state.SkipWithError("the panel or the skin does not open");
    return;
  }
  Show(view);
  for (auto _ : state) {
    // One tick is one measured frame. The fade was finished in Show, so its frames are not part of
    // the timing.
    AnimationTick();
    benchmark::ClobberMemory();
  }
}

// The peer: the finished frame copied into the back buffer whole, then the same present.
void Peer(benchmark::State& state, BYTE view) {
  if (!Ready()) {
    state.SkipWithError("the panel or the skin does not open");
    return;
  }
  Show(view);
  // Taken after Show, so the copy holds the settled view. A 480 x 800 frame is 384,000 pixels of
  // two bytes, hence the doubled size in memcpy.
  std::vector<uint16_t> frame(Display.back_buffer, Display.back_buffer + Display.pixel_count);
  for (auto _ : state) {
    // The same begin, end and present calls surround the copy as in the peer side of FlipFrame, so
    // the drawing is what differs there.
    BeginDraw(&Display);
    std::memcpy(Display.back_buffer, frame.data(), frame.size() * 2);
    EndDraw(&Display);
    PresentScreen(&Display);
    benchmark::ClobberMemory();
  }
}

// A frame of the flip from the cover to the queue panel, in the given phase and step.
void FlipFrame(benchmark::State& state, int phase, int step, bool peer) {
  if (!Ready()) {
    state.SkipWithError("the panel or the skin does not open");
    return;
  }
  Show(VIEW_NOW_PLAYING);
  const int32_t top = QueuePanelTop();
  GfxImage panel;
  InitImage(&panel);
  // The panel picture is scaled to fill the screen from the panel's top edge down to the bottom.
  ScalePanelPicture(&panel, QueuePanelWidth(), kHeight - top);
  int32_t cover_y = 0;
  // ShownCover also fills in cover_y, so it must run before the flip is constructed with that
  // value.
  const GfxImage* cover = ShownCover(&cover_y);
  {
    Flip flip(cover, &panel, cover_y, top, true, false, FLIP_TOWARD_RIGHT, FLIP_NOW_PLAYING);
    // Draws the frame once outside the timing and saves it, so the peer copies exactly the picture
    // that the other side draws. Phase and step stay fixed, and every iteration repeats the same
    // frame.
    BeginDraw(&Display);
    flip.DrawFrame(phase, step);
    EndDraw(&Display);
    std::vector<uint16_t> frame(Display.back_buffer, Display.back_buffer + Display.pixel_count);
    for (auto _ : state) {
      BeginDraw(&Display);
      if (peer)
        std::memcpy(Display.back_buffer, frame.data(), frame.size() * 2);
      else
        flip.DrawFrame(phase, step);
      EndDraw(&Display);
      PresentScreen(&Display);
      benchmark::ClobberMemory();
    }
  }
  // The flip was given a pointer to this image; the inner block has ended its life before the
  // image is destroyed.
  DestroyImage(&panel);
}

// A registered benchmark takes nothing but the state, so these wrappers supply the view, or the
// phase, step and side.
void BM_SongsList(benchmark::State& s) { Ours(s, VIEW_SONGS); }
void BM_SongsListCopy(benchmark::State& s) { Peer(s, VIEW_SONGS); }
void BM_NowPlayingOptions(benchmark::State& s) { Ours(s, VIEW_NOW_PLAYING); }
void BM_NowPlayingOptionsCopy(benchmark::State& s) { Peer(s, VIEW_NOW_PLAYING); }
void BM_About(benchmark::State& s) { Ours(s, VIEW_ABOUT); }
void BM_AboutCopy(benchmark::State& s) { Peer(s, VIEW_ABOUT); }
void BM_FlipShrink(benchmark::State& s) { FlipFrame(s, FLIP_SHRINK, 1, false); }
void BM_FlipShrinkCopy(benchmark::State& s) { FlipFrame(s, FLIP_SHRINK, 1, true); }
void BM_FlipFold(benchmark::State& s) { FlipFrame(s, FLIP_FOLD, 4, false); }
void BM_FlipFoldCopy(benchmark::State& s) { FlipFrame(s, FLIP_FOLD, 4, true); }
void BM_FlipUnfold(benchmark::State& s) { FlipFrame(s, FLIP_UNFOLD, 6, false); }
void BM_FlipUnfoldCopy(benchmark::State& s) { FlipFrame(s, FLIP_UNFOLD, 6, true); }

}  // namespace

// The function name becomes the benchmark's name, and the table in main looks results up by it.
// Renaming one means changing both places.
BENCHMARK(BM_SongsList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SongsListCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NowPlayingOptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NowPlayingOptionsCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_About)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AboutCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipShrink)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipShrinkCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipFold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipFoldCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipUnfold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipUnfoldCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.micros;
  std::printf("\nTime per frame (compose and present) against a plain copy of the finished frame:\n");
  std::printf("%-36s %10s %10s %8s\n", "", "ours us", "copy us", "ratio");
  const struct {
    const char* label;
    const char* ours;
    const char* peer;
  } rows[] = {{"Songs list with its bars", "BM_SongsList", "BM_SongsListCopy"},
              {"Now Playing, cover and options panel", "BM_NowPlayingOptions", "BM_NowPlayingOptionsCopy"},
              {"about page", "BM_About", "BM_AboutCopy"},
              {"flip to the queue: shrink frame", "BM_FlipShrink", "BM_FlipShrinkCopy"},
              {"flip to the queue: fold frame", "BM_FlipFold", "BM_FlipFoldCopy"},
              {"flip to the queue: unfold frame", "BM_FlipUnfold", "BM_FlipUnfoldCopy"}};
  // A row needs both results, so a filtered run prints just its complete pairs. count is asked
  // first because operator[] would add a missing name with time zero. Times of 900 and 300 give a
  // ratio of 3.00.
  for (const auto& r : rows)
    if (t.count(r.ours) && t.count(r.peer))
      std::printf("%-36s %10.1f %10.1f %8.2f\n", r.label, t[r.ours], t[r.peer], t[r.ours] / t[r.peer]);
  std::error_code ignored;
  // The error code overload reports a failed removal without throwing, and the result is ignored.
  std::filesystem::remove_all(Root, ignored);
  return 0;
}
