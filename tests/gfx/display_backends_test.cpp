// The display's device back-ends over the simulated panel: the device-model table, the fallback chain
// and its kind byte, the errors, the lost surface, padded and negative strides, and the rotation views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "platform/screen.h"
#include "support/device_fixture.h"

namespace {

// Opens the display on a simulated panel, injects faults and checks the back-end chosen, the error
// left behind and the pixels the panel shows. A test writes the panel's settings text and sets the
// faults before Open, draws into the back buffer through LogicalPixel, calls PresentScreen and
// reads the result with Screenshot or Panel(). The fault mask and the screen counters live outside
// the fixture, so the faults are cleared around each test and counters are compared as
// differences.
class DisplayBackends : public DeviceTest {
 protected:
  GfxDisplay d;
  void SetUp() override {
    SetScreenFaults(0);
    InitDisplay(&d);
  }
  // A test may end with a fault still set, as the last one does with kFaultLock. The reset after
  // the destroy keeps it out of the next test.
  void TearDown() override {
    DestroyDisplay(&d);
    SetScreenFaults(0);
  }
  void Settings(const std::string& text) { WriteWholeFile(device.folder() + "/screen", text); }
  int Open(uint8_t request, uint8_t* opened = nullptr) {
    // `kind` goes both ways: it carries the request in, and OpenDisplay leaves the back-end that
    // opened in it.
    uint8_t kind = request;
    int r = OpenDisplay(&d, nullptr, &kind);
    if (opened) *opened = kind;
    return r;
  }
};

// A pattern that tells every pixel from its neighbours.
uint16_t Pattern(int x, int y) { return static_cast<uint16_t>((x * 37 + y * 1031) ^ (y << 11)); }

// Writes in logical coordinates, so the display's current view decides where each pixel lands;
// nothing reaches the panel until PresentScreen.
void DrawPattern(GfxDisplay* d) {
  for (int y = 0; y < d->logical_height; ++y)
    for (int x = 0; x < d->logical_width; ++x) *LogicalPixel(d, x, y) = Pattern(x, y);
}

// The screen as the user sees it, as RGB565 pixels.
std::vector<uint16_t> Screenshot(int* width, int* height) {
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(CaptureScreen(&rgb, width, height));
  std::vector<uint16_t> out;
  // Cuts each 8-bit channel back to its top 5, 6 and 5 bits: 255, 0, 0 gives 31 << 11 = 0xF800. An
  // empty capture gives an empty result.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.push_back(
        static_cast<uint16_t>(((rgb[i] >> 3) << 11) | ((rgb[i + 1] >> 2) << 5) | (rgb[i + 2] >> 3)));
  return out;
}

// A matching row replaces the request, even a GDI one ("htc p3700"), while a model without a row,
// or an empty string, gives the request back.
TEST(DeviceModels, TheOemStringChoosesTheBackEnd) {
  struct Case {
    const char16_t* oem;
    uint8_t requested, expected;
  } cases[] = {
      {u"HTC Touch HD T8282", GFX_DIRECT_DRAW, GFX_DIRECT_DRAW},  // the first row stops the search
      {u"HTC Touch Diamond", GFX_DIRECT_DRAW, GFX_RAW_BUFFER},
      {u"htc p3700", GFX_GDI, GFX_RAW_BUFFER},                   // any letter case
      {u"samsung sch-i770 x", GFX_RAW_BUFFER, GFX_DIRECT_DRAW},  // before the row "SAMSUNG"
      {u"SAMSUNG SGH-i900", GFX_DIRECT_DRAW, GFX_RAW_BUFFER},
      {u"Palm Treo 800w", GFX_RAW_BUFFER, GFX_GDI},
      {u"Asus CANNES", GFX_RAW_BUFFER, GFX_DIRECT_DRAW},
      {u"X1i", GFX_DIRECT_DRAW, GFX_RAW_BUFFER},
      {u"Tarvo Phone 480", GFX_DIRECT_DRAW, GFX_DIRECT_DRAW},
      {u"", GFX_GDI, GFX_GDI},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceModelKind(c.oem, c.requested), c.expected);
}

// DeviceModelKind would replace a GDI request too, as the "htc p3700" case shows, so the exception
// for GDI has to be made in OpenDisplay.
TEST_F(DisplayBackends, OpenTakesTheTableUnlessGdiIsAsked) {
  Settings("size 24 40\noem HTC Touch Diamond\n");
  uint8_t kind;
  ASSERT_EQ(Open(GFX_DIRECT_DRAW, &kind), 1);
  EXPECT_EQ(kind, GFX_RAW_BUFFER);
  EXPECT_EQ(d.kind, GFX_RAW_BUFFER);
  // The display is still open from the first call, so this also checks opening over an open
  // display.
  ASSERT_EQ(Open(GFX_GDI, &kind), 1);
  EXPECT_EQ(kind, GFX_GDI) << "a GDI request skips the table";
}

// The rows spell out the chain: raw buffer falls back to DirectDraw, DirectDraw to raw buffer, GDI
// to raw buffer and then DirectDraw. GDI itself is no fallback: a raw buffer request with
// kFaultRawEscape and kFaultCreateSurface ends at 0 although GDI has no fault.
TEST_F(DisplayBackends, FallbackOrderAndKindByte) {
  struct Case {
    uint8_t requested;
    unsigned faults;
    const char* settings;
    uint8_t expected;  // 0: no back-end opens
  } cases[] = {
      {GFX_RAW_BUFFER, 0, "", GFX_RAW_BUFFER},
      {GFX_RAW_BUFFER, kFaultRawEscape, "", GFX_DIRECT_DRAW},
      {GFX_RAW_BUFFER, kFaultRawFormat, "", GFX_DIRECT_DRAW},
      {GFX_RAW_BUFFER, 0, "without raw\n", GFX_DIRECT_DRAW},
      {GFX_DIRECT_DRAW, 0, "", GFX_DIRECT_DRAW},
      {GFX_DIRECT_DRAW, kFaultNoVideoMemory, "", GFX_DIRECT_DRAW},  // system memory instead
      {GFX_DIRECT_DRAW, kFaultDirectDrawLoad, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, kFaultDirectDrawCreate, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, kFaultCooperative, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, kFaultNoPrimaryCaps, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, kFaultCreateSurface, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, kFaultLock, "", GFX_RAW_BUFFER},
      {GFX_DIRECT_DRAW, 0, "without ddraw\n", GFX_RAW_BUFFER},
      {GFX_GDI, 0, "", GFX_GDI},
      {GFX_GDI, kFaultGdiBitmap, "", GFX_RAW_BUFFER},
      {GFX_GDI, kFaultGdiBitmap | kFaultRawEscape, "", GFX_DIRECT_DRAW},
      {GFX_RAW_BUFFER, kFaultRawEscape | kFaultCreateSurface, "", 0},
      {GFX_DIRECT_DRAW, 0, "without raw ddraw\n", 0},
      {GFX_GDI, kFaultGdiBitmap, "without raw ddraw\n", 0},
      {0, 0, "", 0},
      {4, 0, "", 0},
      {GFX_MEMORY, 0, "", 0},
  };
  for (const auto& c : cases) {
    Settings(std::string("size 24 40\n") + c.settings);
    SetScreenFaults(c.faults);
    uint8_t kind;
    const int r = Open(c.requested, &kind);
    SCOPED_TRACE(std::to_string(c.requested) + " faults " + std::to_string(c.faults) + " " + c.settings);
    if (c.expected) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(kind, c.expected);
      EXPECT_EQ(d.kind, c.expected);
      EXPECT_NE(d.back_buffer, nullptr);
    } else {
      // The failure is the result, never a code that could read as success.
      EXPECT_EQ(r, 0);
      EXPECT_EQ(d.last_error, static_cast<uint32_t>(GFX_ERR_NO_DISPLAY));
      EXPECT_EQ(d.back_buffer, nullptr);
      EXPECT_EQ(PresentScreen(&d), 0);
    }
    CloseDisplay(&d);
    // Cleared by hand so that the error a failing case finds comes from its own Open and not from
    // the case before.
    d.last_error = 0;
  }
}

void* NoMemory(size_t, size_t) { return nullptr; }

TEST_F(DisplayBackends, NoBackBufferIsError102) {
  Settings("size 24 40\n");
  SetDisplayAllocatorForTests(NoMemory);
  EXPECT_EQ(Open(GFX_DIRECT_DRAW), 0);
  // Reset straight after the open, which is checked with EXPECT and not ASSERT, so a failed check
  // cannot leave the hook in place for later tests.
  SetDisplayAllocatorForTests(nullptr);
  EXPECT_EQ(d.last_error, static_cast<uint32_t>(GFX_ERR_NO_MEMORY));
  EXPECT_EQ(d.back_buffer, nullptr);
  EXPECT_EQ(d.primary_surface, nullptr) << "what the back-end held is released";
}

// The key capture has to work both with the game API module loaded and, under "without gx", with a
// null game_api_module.
TEST_F(DisplayBackends, SuspendRefusesDrawingAndGivesBackTheKeys) {
  for (const char* settings : {"size 24 40\n", "size 24 40\nwithout gx\n"}) {
    Settings(settings);
    ASSERT_EQ(Open(GFX_RAW_BUFFER), 1);
    EXPECT_EQ(d.game_api_module != nullptr, std::string(settings).find("gx") == std::string::npos);
    EXPECT_TRUE(HardwareKeysCaptured());
    EXPECT_EQ(SuspendDisplay(&d), 1);
    EXPECT_FALSE(HardwareKeysCaptured());
    for (int (*frame)(GfxDisplay*) : {BeginDraw, EndDraw, PresentScreen}) {
      // Cleared before each call, so all three functions have to report GFX_ERR_SUSPENDED
      // themselves.
      d.last_error = 0;
      EXPECT_EQ(frame(&d), 0);
      EXPECT_EQ(d.last_error, static_cast<uint32_t>(GFX_ERR_SUSPENDED));
    }
    EXPECT_EQ(ResumeDisplay(&d), 1);
    EXPECT_TRUE(HardwareKeysCaptured());
    EXPECT_EQ(BeginDraw(&d), 1);
    EXPECT_EQ(PresentScreen(&d), 1);
    EXPECT_EQ(ShutdownDisplay(&d), 1);
    EXPECT_FALSE(HardwareKeysCaptured());
    CloseDisplay(&d);
  }
}

TEST_F(DisplayBackends, ALostSurfaceIsRestoredOnceAndTheFrameRetried) {
  Settings("size 24 40\n");
  ASSERT_EQ(Open(GFX_DIRECT_DRAW), 1);
  DrawPattern(&d);
  // The pattern lies in the back buffer, not in the lost surface, so the retry can send it again
  // without a redraw.
  LoseDirectDrawSurface();
  ScreenCounters before = GetScreenCounters();
  EXPECT_EQ(PresentScreen(&d), 1);
  ScreenCounters after = GetScreenCounters();
  // The first lock finds the surface lost, the restore brings it back, and the second lock
  // succeeds.
  EXPECT_EQ(after.locks - before.locks, 2);
  EXPECT_EQ(after.restores - before.restores, 1);
  int w, h;
  std::vector<uint16_t> shot = Screenshot(&w, &h);
  // Pixel (7, 5) is (259 + 5155) ^ (5 << 11) = 0x3D26 and its right-hand neighbour 0x3D4B, so a
  // shift by one pixel fails the check.
  EXPECT_EQ(shot[5 * w + 7], Pattern(7, 5)) << "the retried frame arrived";

  // Lost again at once: one restore, one retry, then the frame is dropped.
  SetScreenFaults(kFaultAlwaysLost);
  // The surface is lost again after the restore, so the retry has to be bounded: an open-ended
  // loop would hang here.
  LoseDirectDrawSurface();
  before = GetScreenCounters();
  EXPECT_EQ(PresentScreen(&d), 0);
  after = GetScreenCounters();
  EXPECT_EQ(after.locks - before.locks, 2);
  EXPECT_EQ(after.restores - before.restores, 1);
  // A restore that fails drops the frame without a second lock.
  SetScreenFaults(kFaultRestore);
  // No new loss is needed: the surface is still lost from the step above, so the first lock fails
  // and then the restore does.
  before = GetScreenCounters();
  EXPECT_EQ(PresentScreen(&d), 0);
  EXPECT_EQ(GetScreenCounters().locks - before.locks, 1);
  // Resuming restores a surface that was lost in the background.
  SetScreenFaults(0);
  LoseDirectDrawSurface();
  SuspendDisplay(&d);
  before = GetScreenCounters();
  ResumeDisplay(&d);
  EXPECT_EQ(GetScreenCounters().restores - before.restores, 1);
  EXPECT_EQ(PresentScreen(&d), 1);
  // Counted since before the resume: one lock in all, so the present went through without a retry.
  EXPECT_EQ(GetScreenCounters().locks - before.locks, 1);
}

// Every back-end at every orientation, on panels with and without padded rows: the test pattern
// drawn in the logical view is what the user sees, and nothing is written beside the panel's rows.
TEST_F(DisplayBackends, OnePatternGivesTheSameScreenshotThroughEveryBackEnd) {
  const uint8_t kinds[] = {GFX_RAW_BUFFER, GFX_DIRECT_DRAW, GFX_GDI};
  for (int padding : {0, 12}) {
    for (int degrees : {0, 90, 180, 270}) {
      for (uint8_t kind : kinds) {
        SCOPED_TRACE("padding " + std::to_string(padding) + " at " + std::to_string(degrees) + " kind " +
                     std::to_string(kind));
        Settings("size 24 40\npadding " + std::to_string(padding) + "\norientation " +
                 std::to_string(degrees) + "\n");
        PanelMemory p = Panel();
        // Marks the padding past each row's 2 * width pixel bytes; a present that copies too much
        // per row changes it. With no padding the inner loop does not run.
        for (int y = 0; y < p.height; ++y)
          for (int i = 2 * p.width; i < p.row_bytes; ++i) p.pixels[y * p.row_bytes + i] = 0xAB;
        uint8_t opened;
        ASSERT_EQ(Open(kind, &opened), 1);
        // Without this a fallback could pass the pixel checks and leave the requested back-end
        // untested.
        ASSERT_EQ(opened, kind);
        const bool turned = degrees == 90 || degrees == 270;
        // A display opened on a turned panel takes the turned size, 40 by 24; one that is turned
        // after opening keeps 24 by 40, as the next test shows.
        EXPECT_EQ(d.logical_width, turned ? 40 : 24);
        EXPECT_EQ(d.logical_height, turned ? 24 : 40);
        EXPECT_EQ(d.native_y_step, 2 * d.native_width) << "the back buffer is dense";
        DrawPattern(&d);
        ASSERT_EQ(PresentScreen(&d), 1);
        int w, h;
        std::vector<uint16_t> shot = Screenshot(&w, &h);
        ASSERT_EQ(w, d.logical_width);
        ASSERT_EQ(h, d.logical_height);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) wrong += shot[y * w + x] != Pattern(x, y);
        EXPECT_EQ(wrong, 0);
        for (int y = 0; y < p.height; ++y)
          for (int i = 2 * p.width; i < p.row_bytes; ++i) ASSERT_EQ(p.pixels[y * p.row_bytes + i], 0xAB);
        CloseDisplay(&d);
      }
    }
  }
}

// The screen turns after the display opened: each back-end keeps the program's layout upright on the
// panel (the program draws the same pattern and the panel shows it the same way).
TEST_F(DisplayBackends, TurningTheScreenKeepsTheViewOfEveryBackEnd) {
  for (int degrees : {90, 180, 270, 0}) {
    std::vector<uint16_t> first;
    for (uint8_t kind : {GFX_RAW_BUFFER, GFX_DIRECT_DRAW, GFX_GDI}) {
      SCOPED_TRACE("to " + std::to_string(degrees) + " kind " + std::to_string(kind));
      Settings("size 24 40\npadding 8\n");
      ASSERT_EQ(Open(kind), 1);
      ASSERT_TRUE(RotateDeviceScreen(OrientationCode(degrees)));
      EXPECT_EQ(GetDisplayOrientation(), OrientationCode(degrees));
      ASSERT_EQ(HandleOrientationChange(&d, OrientationCode(degrees)), 1);
      EXPECT_EQ(d.axes_swapped, d.current_rotation == GFX_DMDO_90 || d.current_rotation == GFX_DMDO_270);
      EXPECT_EQ(d.logical_width, 24);
      EXPECT_EQ(d.logical_height, 40);
      DrawPattern(&d);
      ASSERT_EQ(PresentScreen(&d), 1);
      // Reads the panel's own memory, not a screenshot: a screenshot follows the turned
      // orientation, while here the panel's layout must not change. Rows are row_bytes apart,
      // which includes the padding.
      PanelMemory p = Panel();
      std::vector<uint16_t> panel;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          panel.push_back(*reinterpret_cast<uint16_t*>(p.pixels + y * p.row_bytes + 2 * x));
      // The raw buffer runs first and is checked against the pattern; its panel content is then
      // the reference for the other two.
      if (first.empty()) {
        first = panel;
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 24; ++x) ASSERT_EQ(panel[y * 24 + x], Pattern(x, y)) << x << "," << y;
      } else {
        EXPECT_EQ(panel, first);
      }
      CloseDisplay(&d);
      // Puts the orientation back for the next back-end, which has to open upright to get the 24
      // by 40 view.
      WriteScreenOrientation(DMDO_0);
    }
  }
}

TEST_F(DisplayBackends, RotationViewsOfEachKind) {
  Settings("size 24 40\n");
  ASSERT_EQ(Open(GFX_RAW_BUFFER), 1);
  uint8_t* base = reinterpret_cast<uint8_t*>(d.back_buffer);
  const int row = 2 * 24;
  // The origin is the native pixel where logical (0, 0) lies. With 48-byte rows, code 90 starts at
  // byte 1872, the bottom left pixel; code 180 at 1918, the bottom right; code 270 at 46, the top
  // right.
  struct View {
    int code, width, height;
    intptr_t origin;  // bytes from the back buffer's start
  } views[] = {{GFX_DMDO_0, 24, 40, 0},
               {GFX_DMDO_90, 40, 24, row * 39},
               {GFX_DMDO_180, 24, 40, row * 40 - 2},
               {GFX_DMDO_270, 40, 24, 2 * 23}};
  for (const View& v : views) {
    ASSERT_EQ(SetRotation(&d, v.code), 1);
    EXPECT_EQ(d.logical_width, v.width);
    EXPECT_EQ(d.logical_height, v.height);
    EXPECT_EQ(d.origin - base, v.origin) << v.code;
    EXPECT_EQ(d.current_rotation, v.code);
    // Every logical pixel lies in the back buffer.
    uint8_t* far = reinterpret_cast<uint8_t*>(LogicalPixel(&d, v.width - 1, v.height - 1));
    EXPECT_GE(far, base);
    EXPECT_LT(far, base + d.back_buffer_bytes);
  }
  EXPECT_EQ(SetRotation(&d, 3), 0);
  EXPECT_EQ(HandleOrientationChange(&d, GFX_DMDO_90), 1);
  EXPECT_EQ(d.current_rotation, GFX_DMDO_90) << "the raw frame buffer records the code";
  CloseDisplay(&d);

  // GDI always draws at code 0 and keeps its rotation; DirectDraw restores its surfaces first.
  ASSERT_EQ(Open(GFX_GDI), 1);
  // The call reports success although GDI's view stays as it was, so the return value does not
  // tell whether the view turned.
  ASSERT_EQ(SetRotation(&d, GFX_DMDO_90), 1);
  EXPECT_EQ(d.logical_width, 24);
  EXPECT_EQ(d.current_rotation, 0);
  EXPECT_EQ(d.origin, reinterpret_cast<uint8_t*>(d.back_buffer));
  CloseDisplay(&d);
  ASSERT_EQ(Open(GFX_DIRECT_DRAW), 1);
  ScreenCounters before = GetScreenCounters();
  ASSERT_EQ(SetRotation(&d, GFX_DMDO_180), 1);
  EXPECT_EQ(GetScreenCounters().restores - before.restores, 1);
  EXPECT_EQ(d.logical_width, 24);
}

TEST_F(DisplayBackends, Rgb555PanelTakesTheFormatsParameters) {
  Settings("size 24 40\nformat 555\n");
  ASSERT_EQ(Open(GFX_RAW_BUFFER), 1);
  EXPECT_EQ(d.screen_pixel_format, GFX_PIXEL_FORMAT_RGB555);
  *LogicalPixel(&d, 3, 4) = 0x7C00;  // red in 555
  ASSERT_EQ(PresentScreen(&d), 1);
  int w, h;
  std::vector<uint16_t> shot = Screenshot(&w, &h);
  // 0x7C00 read as 565 would be red 15 and green 32, so full red here shows that the present used
  // the panel's own format.
  EXPECT_EQ(shot[4 * w + 3], 0xF800);
  CloseDisplay(&d);
  ASSERT_EQ(Open(GFX_GDI), 1);
  EXPECT_EQ(d.screen_pixel_format, GFX_PIXEL_FORMAT_RGB565) << "GDI bitmaps are 565; the system converts";
}

TEST_F(DisplayBackends, APresentWhoseLockFailsDropsTheFrame) {
  Settings("size 24 40\n");
  ASSERT_EQ(Open(GFX_DIRECT_DRAW), 1);
  // Set after the open, because at open time the same fault makes DirectDraw give way to the raw
  // buffer and no DirectDraw frame would be tried.
  SetScreenFaults(kFaultLock);
  EXPECT_EQ(PresentScreen(&d), 0);
}

}  // namespace
