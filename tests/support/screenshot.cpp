/*
 * Turns a display's 16-bit logical view into RGB frames and compares them with reference PNGs.
 * CaptureFrame supplies the pixels both for MatchesScreenshot and for PresentedFrames, which hooks
 * a display to collect each frame it presents. A comparison reads the reference, checks the size
 * and then counts pixels beyond the tolerance, leaving the frame in the build folder when it
 * fails. In refresh mode the frame becomes the new reference and nothing is compared.
 */
#include "support/screenshot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gfx/display.h"
#include "platform/clock.h"

namespace {

std::string ReferencePath(const std::string& name) {
  return std::string(TARVO_SOURCE_DIR) + "/tests/screenshots/" + name + ".png";
}

std::string FailurePath(const std::string& name) {
  return std::string(TARVO_BUILD_DIR) + "/screenshots/" + name + ".png";
}

// Looks at the first character only, so "1" turns refreshing on, while "0", an empty value or an
// unset variable leaves it off.
bool Refreshing() {
  const char* v = std::getenv("TARVO_REFRESH_SCREENSHOTS");
  return v && v[0] == '1';
}

}  // namespace

ScreenFrame CaptureFrame(const GfxDisplay* display) {
  ScreenFrame frame;
  // No display or no back buffer gives a 0 x 0 frame without pixels.
  if (!display || !display->back_buffer) return frame;
  frame.width = display->logical_width;
  frame.height = display->logical_height;
  // The cast comes first so that the whole product is computed as size_t.
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  const bool is555 = display->screen_pixel_format == GFX_PIXEL_FORMAT_RGB555;
  uint8_t* out = frame.rgb.data();
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      uint16_t p = *LogicalPixel(display, x, y);
      // The scaling below rounds to nearest by adding half the divisor: red 16 becomes (16 * 255 +
      // 15) / 31 = 132.
      uint32_t r = is555 ? (p >> 10) & 31 : (p >> 11) & 31;
      // RGB555 has five bits of green, so the value is doubled onto the six-bit scale that the
      // division by 63 expects: 16 becomes 32 and then 130.
      uint32_t g = is555 ? ((p >> 5) & 31) * 2 : (p >> 5) & 63;
      uint32_t b = p & 31;
      *out++ = static_cast<uint8_t>((r * 255 + 15) / 31);
      *out++ = static_cast<uint8_t>((g * 255 + 31) / 63);
      *out++ = static_cast<uint8_t>((b * 255 + 15) / 31);
    }
  }
  return frame;
}

bool WriteFramePng(const ScreenFrame& frame, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  // Written beside the target and renamed afterwards, so a failed write does not leave half a PNG
  // under the real name.
  std::string temporary = path + ".new";
  // The row stride of 0 tells libpng that the rows are packed without padding, as CaptureFrame
  // lays them out.
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, frame.rgb.data(), 0, nullptr)) return false;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

bool ReadFramePng(const std::string& path, ScreenFrame* frame) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls, so libpng converts whatever the file holds to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  frame->width = static_cast<int32_t>(image.width);
  frame->height = static_cast<int32_t>(image.height);
  frame->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, frame->rgb.data(), 0, nullptr)) {
    // The frame already has its new size at this point, so a caller must not use it after a false
    // result.
    png_image_free(&image);
    return false;
  }
  return true;
}

::testing::AssertionResult MatchesScreenshot(const ScreenFrame& frame, const std::string& name,
                                             ScreenshotTolerance tolerance) {
  const std::string reference_path = ReferencePath(name);
  // Returns before any comparison, so a refresh run passes whenever the file can be written.
  if (Refreshing()) {
    if (!WriteFramePng(frame, reference_path))
      return ::testing::AssertionFailure() << "cannot write " << reference_path;
    return ::testing::AssertionSuccess();
  }
  ScreenFrame reference;
  if (!ReadFramePng(reference_path, &reference)) {
    WriteFramePng(frame, FailurePath(name));
    return ::testing::AssertionFailure()
           << "no reference " << reference_path << " (scripts/refresh-screenshots makes it); frame left in "
           << FailurePath(name);
  }
  // The loop below indexes both pixel arrays with one index, so the sizes must agree first.
  if (reference.width != frame.width || reference.height != frame.height) {
    WriteFramePng(frame, FailurePath(name));
    return ::testing::AssertionFailure() << name << ": frame " << frame.width << "x" << frame.height
                                         << ", reference " << reference.width << "x" << reference.height;
  }
  size_t differing = 0, pixels = static_cast<size_t>(frame.width) * frame.height;
  int worst = 0;
  for (size_t i = 0; i < pixels; ++i) {
    // A pixel is judged by its worst channel. With the default tolerance a difference of 40 is
    // accepted and 41 counts, and three channels off by 50 still count as one pixel.
    int most = 0;
    for (int c = 0; c < 3; ++c)
      most = std::max(most, std::abs(frame.rgb[i * 3 + c] - reference.rgb[i * 3 + c]));
    worst = std::max(worst, most);
    if (most > tolerance.channel) ++differing;
  }
  // At the default 1 percent, a 480x800 frame has 384000 pixels and may have 3840 that differ;
  // 3841 fail. A frame without pixels has share 0 instead of dividing by zero.
  double share = pixels ? static_cast<double>(differing) / static_cast<double>(pixels) : 0;
  if (share > tolerance.differing_share) {
    WriteFramePng(frame, FailurePath(name));
    return ::testing::AssertionFailure()
           << name << ": " << differing << " of " << pixels << " pixels differ (largest difference " << worst
           << "); frame left in " << FailurePath(name);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesScreenshot(const GfxDisplay* display, const std::string& name,
                                             ScreenshotTolerance tolerance) {
  return MatchesScreenshot(CaptureFrame(display), name, tolerance);
}

// Takes over the display's single hook, so two recorders cannot share a display, and the display
// must outlive this object. The lambda captures nothing, which lets it serve as a plain function
// pointer; the object comes back through the context.
PresentedFrames::PresentedFrames(GfxDisplay* display) : display_(display) {
  display_->present_context = this;
  display_->present_hook = [](void* context, const GfxDisplay* shown) {
    auto* self = static_cast<PresentedFrames*>(context);
    // Each present adds one entry to both lists, so frames[i] was shown at ticks[i].
    self->frames.push_back(CaptureFrame(shown));
    self->ticks.push_back(GetTickCount());
  };
}

PresentedFrames::~PresentedFrames() {
  // The hook goes before its context, so it is never left set with a null one.
  display_->present_hook = nullptr;
  display_->present_context = nullptr;
}

void PresentedFrames::Clear() {
  frames.clear();
  ticks.clear();
}
