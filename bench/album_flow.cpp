// The album flow on an 800 x 480 RGB565 memory display: one frame at rest (five warped covers with
// their reflections blitted), one frame of a drag held at one offset (seven covers, their warped
// pictures kept), and drag frames whose offset changes the centre's and the incoming cover's shapes
// every frame (both warped again with reflections), each against a plain copy of a finished frame into
// the back buffer. Ratios read ours / peer.
#include "screens/album_flow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/collecting_reporter.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "core/player_timers.h"
#include "gfx/display.h"
#include "gfx/image.h"
#include "screens/album_flow_motion.h"
#include "screens/album_flow_view.h"
#include "screens/layout.h"
#include "screens/views.h"

namespace {

// Times album-flow drawing against a memcpy of an already drawn frame, on one scene that lives in
// the program's globals. The first benchmark to run builds that scene through Ready, and the later
// ones reuse it, so they share the display, the album table and the centre cover. Ours draws
// frames at one or two offsets, while Peer draws once untimed and then copies. After the runs,
// main pairs the collected times by benchmark name and prints their ratios.
constexpr int32_t kWidth = 800, kHeight = 480, kS = 1;

bool Prepare() {
  HiResShift = kS;
  InitDisplay(&Display);
  if (!OpenMemoryDisplay(&Display, kWidth, kHeight, GFX_PIXEL_FORMAT_RGB565)) return false;
  Layout.screenWidth = kWidth;
  Layout.screenHeight = kHeight;
  Layout.coverSize = 480;
  Place.songBarHeight = 84;
  Place.flowBaseY = kHeight - Place.songBarHeight;
  // Lengths are written at half size and doubled by kS: c is 480 - 156 = 324 pixels, and the
  // spacing below is 40 + 162 = 202.
  const int32_t c = Layout.coverSize - (78 << kS);
  AlbumFlowSpacing = (20 << kS) + (c >> 1);
  AlbumCount = 9;
  // The bound is inclusive, so ten entries exist, indices 0 to 9, with AlbumCount at 9. Centre 5
  // has four covers on each side within 1 to 9.
  for (int k = 0; k <= 9; ++k) AlbumTable.push_back(std::make_unique<AlbumEntry>());
  for (int k = 0; k <= 9; ++k) {
    GfxImage& cover = AlbumTable[k]->cover;
    CreateBlankImage(&cover, &Display, c, c, 0, 0, 0);
    // The cast keeps the low 16 bits, and the k term gives each cover different pixels: k = 1, i =
    // 2000 gives 78099, stored as 12563.
    for (int32_t i = 0; i < c * c; ++i) cover.pixels[i] = static_cast<uint16_t>(i * 37 + k * 4099);
    AlbumTable[k]->state = 2;
  }
  AlbumFlowPos = 4;
  SetAlbumFlowCentre(5);
  FaceAlbumCover(5);
  PrepareAlbumFlowSides(1);
  PrepareAlbumFlowSides(2);
  AlbumFlowEnterTicks = 2;
  return true;
}

bool Ready() {
  // The static runs Prepare once and remembers a failure too, so AlbumTable is not filled a second
  // time.
  static const bool ready = Prepare();
  return ready;
}

void Frame(float offset) {
  BeginDraw(&Display);
  DrawAlbumFlow(offset);
  EndDraw(&Display);
}

void Ours(benchmark::State& state, float offset, float other) {
  if (!Ready()) return state.SkipWithError("the memory display does not open");
  bool flip = false;
  for (auto _ : state) {
    // Equal offsets repeat the same frame, while different ones alternate, so no frame has the
    // offset of the one before it.
    Frame(flip ? other : offset);
    flip = !flip;
    benchmark::ClobberMemory();
  }
}

void Peer(benchmark::State& state, float offset) {
  if (!Ready()) return state.SkipWithError("the memory display does not open");
  Frame(offset);
  // The finished frame is saved before timing starts, so the loop pays only for the copy and the
  // same BeginDraw and EndDraw as Ours.
  std::vector<uint16_t> frame(Display.back_buffer, Display.back_buffer + Display.pixel_count);
  for (auto _ : state) {
    BeginDraw(&Display);
    std::memcpy(Display.back_buffer, frame.data(), frame.size() * 2);
    EndDraw(&Display);
    benchmark::ClobberMemory();
  }
}

// The offset is a negative share of the cover spacing: 0.4 of 202 gives -80.8.
float Drag(float share) { return -share * static_cast<float>(AlbumFlowSpacing); }
void BM_FlowAtRest(benchmark::State& s) { Ours(s, 0, 0); }
void BM_FlowAtRestCopy(benchmark::State& s) { Peer(s, 0); }
void BM_FlowDrag(benchmark::State& s) { Ours(s, Drag(0.4f), Drag(0.4f)); }
void BM_FlowDragCopy(benchmark::State& s) { Peer(s, Drag(0.4f)); }
void BM_FlowDragTurning(benchmark::State& s) { Ours(s, Drag(0.15f), Drag(0.25f)); }

}  // namespace

BENCHMARK(BM_FlowAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowAtRestCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowDragCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowDragTurning)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.micros;
  std::printf("\nTime per album-flow frame against a plain copy of the finished frame (800 x 480):\n");
  std::printf("%-40s %10s %10s %8s\n", "", "ours us", "copy us", "ratio");
  // The turning row has no copy benchmark of its own and divides by BM_FlowDragCopy, whose copy is
  // the same size at any offset.
  const struct {
    const char* label;
    const char* ours;
    const char* peer;
  } rows[] = {{"at rest (warped covers blitted)", "BM_FlowAtRest", "BM_FlowAtRestCopy"},
              {"drag held at one offset", "BM_FlowDrag", "BM_FlowDragCopy"},
              {"drag turning two covers every frame", "BM_FlowDragTurning", "BM_FlowDragCopy"}};
  // A benchmark that was filtered out or failed has no entry, and its row is left out. Checking
  // with count first matters because operator[] would insert a zero.
  for (const auto& r : rows)
    if (t.count(r.ours) && t.count(r.peer))
      std::printf("%-40s %10.1f %10.1f %8.2f\n", r.label, t[r.ours], t[r.peer], t[r.ours] / t[r.peer]);
  AlbumTable.clear();
  return 0;
}
