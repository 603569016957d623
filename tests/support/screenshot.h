// Reference screenshots: a frame of a display (its logical view, as the user sees it) is compared with
// a PNG checked in under tests/screenshots/, with a small tolerance for anti-aliased text. Running the
// tests with TARVO_REFRESH_SCREENSHOTS=1 (scripts/refresh-screenshots) rewrites the references instead;
// a person looks at every reference that changed. A failed comparison leaves the frame it saw in
// build/screenshots/ for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct GfxDisplay;

struct ScreenFrame {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3 bytes, rows top first
};

// The display's logical view in 8-bit RGB.
ScreenFrame CaptureFrame(const GfxDisplay* display);

// Every frame a memory display presents while this object lives, with the tick count of its present.
class PresentedFrames {
 public:
  explicit PresentedFrames(GfxDisplay* display);
  ~PresentedFrames();
  PresentedFrames(const PresentedFrames&) = delete;
  PresentedFrames& operator=(const PresentedFrames&) = delete;
  void Clear();
  std::vector<ScreenFrame> frames;
  std::vector<uint32_t> ticks;

 private:
  GfxDisplay* display_;
};
bool WriteFramePng(const ScreenFrame& frame, const std::string& path);
bool ReadFramePng(const std::string& path, ScreenFrame* frame);

struct ScreenshotTolerance {
  int channel = 40;               // a pixel differs when a channel differs by more than this (of 255)
  double differing_share = 0.01;  // share of differing pixels allowed
};

// Compares the frame with tests/screenshots/<name>.png (name may hold folders, e.g. "skin/header_s1").
::testing::AssertionResult MatchesScreenshot(const ScreenFrame& frame, const std::string& name,
                                             ScreenshotTolerance tolerance = {});
::testing::AssertionResult MatchesScreenshot(const GfxDisplay* display, const std::string& name,
                                             ScreenshotTolerance tolerance = {});
