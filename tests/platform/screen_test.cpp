// The device's screen: its settings, what the system reports about it, turning it, the raw frame
// buffer escape, the modules, and the pen and keys as a program receives them.
#include "platform/screen.h"

#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Checks the simulated screen from its text settings up to what programs see: metrics, the raw
// frame buffer, a DirectDraw surface, GDI drawing, and pen and key messages. Most tests write a
// settings file into the device folder and then call the system functions, which must follow the
// file and any later turn. The panel's memory keeps one fixed layout while the user's view turns,
// so many expected numbers are a conversion between the two. Input and resize tests collect
// messages in a shared list, which has to be cleared before use.
TEST(ScreenSettings, LinesOverTheDefaults) {
  // The model line sets size, dpi and the OEM name together. In the row of bad values, each
  // refused setting leaves its default in place: orientation 45, padding 3, format 888, dpi 5 and
  // both sizes.
  struct Case {
    const char* text;
    int width, height, dpi, format, orientation, padding;
    const char* oem;
  } cases[] = {
      {"", 480, 800, 192, 565, DMDO_0, 0, "Tarvo Phone 480"},
      {"240 320 96\n", 240, 320, 96, 565, DMDO_0, 0, "Tarvo Phone 480"},
      {"model 240x320", 240, 320, 96, 565, DMDO_0, 0, "Tarvo Phone 240"},
      {"size 100 200;dpi 120;format 555", 100, 200, 120, 555, DMDO_0, 0, "Tarvo Phone 480"},
      {"orientation 270\npadding 32\noem  HTC Touch HD  \n", 480, 800, 192, 565, DMDO_270, 32,
       "HTC Touch HD"},
      {"orientation 45\npadding 3\nformat 888\ndpi 5\nsize 0 10\nsize 9000 10", 480, 800, 192, 565, DMDO_0, 0,
       "Tarvo Phone 480"},
      {"junk\n480 800 96", 480, 800, 192, 565, DMDO_0, 0, "Tarvo Phone 480"},  // the short form only first
  };
  for (const auto& c : cases) {
    // A new object for each row keeps one row's settings from reaching the next.
    DeviceScreenSettings s;
    ParseScreenSettings(c.text, true, &s);
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
    EXPECT_EQ(s.dpi, c.dpi) << c.text;
    EXPECT_EQ(s.format, c.format) << c.text;
    EXPECT_EQ(s.orientation, c.orientation) << c.text;
    EXPECT_EQ(s.padding, c.padding) << c.text;
    EXPECT_EQ(s.oem, c.oem) << c.text;
  }
  DeviceScreenSettings s;
  // One "without" line can name several features; raw is not named, so it stays on.
  ParseScreenSettings("without ddraw gx", true, &s);
  EXPECT_TRUE(s.has_raw);
  EXPECT_FALSE(s.has_ddraw);
  EXPECT_FALSE(s.has_gx);
}

class Screen : public DeviceTest {
 protected:
  // Replaces the whole settings file. A test may call this again halfway through, and later calls
  // then see the new text.
  void Settings(const std::string& text) { WriteWholeFile(device.folder() + "/screen", text); }
  // The environment variable and the screen faults belong to the process, so they would carry over
  // into the following tests.
  void TearDown() override {
    unsetenv("TARVO_SCREEN");
    SetScreenFaults(0);
  }
};

TEST_F(Screen, TheEnvironmentWinsButTheFileKeepsTheOrientation) {
  Settings("size 240 320\norientation 90\n");
  setenv("TARVO_SCREEN", "dpi 96;size 300 400;orientation 180", 1);
  DeviceScreenSettings s = ReadScreenSettings();
  EXPECT_EQ(s.width, 300);
  EXPECT_EQ(s.dpi, 96);
  // Size and dpi come from the environment, but the file's 90 degrees win over the environment's
  // 180.
  EXPECT_EQ(s.orientation, DMDO_90);
  Settings("size 240 320\n");
  EXPECT_EQ(ReadScreenSettings().orientation, DMDO_180)
      << "the environment's orientation where the file has none";
}

TEST_F(Screen, MetricsAndParametersFollowTheOrientation) {
  Settings("model 240x320\noem Xda Orbit\n");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  ReleaseDC(nullptr, dc);
  ASSERT_TRUE(RotateDeviceScreen(DMDO_90));
  // The panel is 240 by 320, so a quarter turn swaps width and height.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_DISPLAYORIENTATION;
  // With CDS_TEST the call reports the current orientation and changes nothing. The field was zero
  // before, so reading DMDO_90 back shows that the call filled it in.
  EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(mode.dmDisplayOrientation, static_cast<DWORD>(DMDO_90));
  // The value 3 names no orientation here, so the change must be refused.
  mode.dmDisplayOrientation = 3;
  EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
  mode.dmDisplayOrientation = DMDO_180;
  EXPECT_EQ(ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(ReadScreenSettings().oem, "Xda Orbit") << "turning keeps the other settings";

  WCHAR oem[256];
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 256, oem, 0));
  EXPECT_EQ(std::u16string(oem), u"Xda Orbit");
  // "Xda Orbit" has nine characters and needs ten with its terminator.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, 9, oem, 0)) << "no room for the terminator";
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // The top 26 pixels are kept out of the work area; the bottom is the full height of 320, as a
  // half turn keeps the screen upright.
  EXPECT_EQ(work.top, 26);
  EXPECT_EQ(work.bottom, 320);
}

TEST_F(Screen, TheRawFrameBufferIsThePanelUnrotated) {
  Settings("size 30 20\npadding 4\norientation 90\n");
  HDC dc = GetDC(nullptr);
  RawFrameBufferInfo info = {};
  ASSERT_EQ(ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 1);
  EXPECT_EQ(info.wFormat, FORMAT_565);
  // The screen is turned by 90 degrees, yet the escape reports the panel's own 30 by 20.
  EXPECT_EQ(info.cxPixels, 30);
  EXPECT_EQ(info.cyPixels, 20);
  EXPECT_EQ(info.cxStride, 2);
  // A row is 30 pixels of 2 bytes plus 4 bytes of padding, 64 in all.
  EXPECT_EQ(info.cyStride, 64);
  EXPECT_EQ(info.pFramePointer, Panel().pixels);
  // A buffer too small for the structure gives -1, which differs from the 0 of an unsupported
  // escape.
  EXPECT_EQ(ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, 4, reinterpret_cast<LPSTR>(&info)), -1);
  DWORD asked = GETRAWFRAMEBUFFER;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 1);
  asked = SETPOWERMANAGEMENT;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 1);
  asked = 6148;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 0);
  // The device context is already open, but the escape still follows the new settings.
  Settings("size 30 20\nwithout raw\n");
  EXPECT_EQ(ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  ReleaseDC(nullptr, dc);
}

TEST_F(Screen, TheSurfaceLockDescribesTheScreenAsTheUserSeesIt) {
  Settings("size 30 20\npadding 4\n");
  HMODULE ddraw = LoadLibraryW(u"DDRAW.DLL");
  ASSERT_NE(ddraw, nullptr);
  auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddressW(ddraw, u"DirectDrawCreate"));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(GetProcAddressW(ddraw, u"DirectDrawEnumerate"), nullptr);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(create(nullptr, &dd, nullptr), DD_OK);
  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  uint8_t* base = Panel().pixels;
  // x and y are the byte steps to the next pixel and the next row as the user sees them, and
  // origin is the offset of the user's top-left pixel. At 90 degrees that pixel is the panel's
  // bottom-left, 64 * 19 bytes in: one step right goes up a panel row, -64, and one step down goes
  // 2 bytes along. At 180 degrees it is the last pixel, a further 29 * 2 = 58 bytes on.
  struct Case {
    int orientation;
    DWORD width, height;
    LONG x, y;
    intptr_t origin;
  } cases[] = {{DMDO_0, 30, 20, 2, 64, 0},
               {DMDO_90, 20, 30, -64, 2, 64 * 19},
               {DMDO_180, 30, 20, -2, -64, 64 * 19 + 58},
               {DMDO_270, 20, 30, 64, -2, 58}};
  for (const Case& c : cases) {
    // Even the first row, which sets the orientation already in force, loses the surface. Lock
    // works again only after RestoreAllSurfaces.
    ASSERT_TRUE(RotateDeviceScreen(c.orientation));
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr), DDERR_SURFACELOST)
        << "turning loses it";
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(dd->RestoreAllSurfaces(), DD_OK);
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
    EXPECT_EQ(desc.dwWidth, c.width);
    EXPECT_EQ(desc.dwHeight, c.height);
    EXPECT_EQ(desc.lXPitch, c.x);
    EXPECT_EQ(desc.lPitch, c.y);
    EXPECT_EQ(static_cast<uint8_t*>(desc.lpSurface) - base, c.origin);
    surface->Unlock(nullptr);
  }
  surface->Release();
  dd->Release();
  EXPECT_TRUE(FreeLibrary(ddraw));
  // One load allows one release, so the second FreeLibrary must fail.
  EXPECT_FALSE(FreeLibrary(ddraw)) << "loaded once";
  EXPECT_EQ(LoadLibraryW(u"coredll.dll"), nullptr);
  // Turning a feature off in the settings also makes its module impossible to load.
  Settings("without gx\n");
  EXPECT_EQ(LoadLibraryW(u"GX.dll"), nullptr);
}

TEST_F(Screen, GdiDrawingIsTurnedOntoThePanel) {
  Settings("size 4 6\norientation 90\n");
  HDC dc = GetDC(nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r = {0, 0, 1, 1};  // the user's top-left pixel
  FillRect(dc, &r, red);
  // The panel has six rows, so row 5 is its last. In 565 format red fills the top five bits,
  // giving 0xF800.
  PanelMemory p = Panel();
  // At 90 degrees the user's (0, 0) is the panel's bottom-left pixel.
  EXPECT_EQ(*reinterpret_cast<uint16_t*>(p.pixels + 5 * p.row_bytes), 0xF800);
  std::vector<uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(CaptureScreen(&rgb, &w, &h));
  // The capture shows the user's view, 6 by 4, not the panel's 4 by 6. It has three bytes per
  // pixel, so rgb[3] is the red of the second pixel, which was not painted.
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[3], 0);
  const std::string png = device.scratch() + "/shot.png";
  EXPECT_TRUE(SaveScreenshot(png));
  // A PNG file begins with one non-text byte followed by these three letters.
  EXPECT_EQ(ReadWholeFile(png).substr(1, 3), "PNG");
  EXPECT_FALSE(SaveScreenshot(device.scratch() + "/missing/shot.png"));
  DeleteObject(red);
  ReleaseDC(nullptr, dc);
}

struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// A window procedure is a plain function with no test object at hand, so the messages are gathered
// in a global.
std::vector<Received> received;

// Stores only the messages that the tests look at, and passes every message on to the default
// handling.
LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP ||
      message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SIZE || message == WM_SETTINGCHANGE)
    received.push_back({message, wparam, lparam});
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND MakeWindow(int x, int y, int width, int height) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = Record;
  wc.lpszClassName = u"ScreenTest";
  RegisterClassW(&wc);
  return CreateWindowExW(0, u"ScreenTest", u"ScreenTest", WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                         nullptr, nullptr);
}

TEST_F(Screen, PenAndKeysReachTheActiveWindow) {
  received.clear();
  HWND window = MakeWindow(0, 20, 480, 780);
  ASSERT_NE(window, nullptr);
  // Keys have no position and go to the active window, so the window is brought to the front
  // first.
  SetForegroundWindow(window);
  DeliverPen(kPenMove, 1, 1);  // not pressed: nothing
  DeliverPen(kPenDown, 10, 30);
  DeliverPen(kPenMove, 12, 40);
  DeliverPen(kPenUp, 14, 50);
  DeliverPen(kPenUp, 14, 50);  // already up: nothing
  DeliverKey(VK_LEFT, true, false);
  DeliverKey(VK_LEFT, true, true);
  DeliverKey(VK_LEFT, false, false);
  PumpUntilIdle();
  // Eight deliveries give six messages, because the move without a press and the second release
  // are dropped.
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // The window starts at y = 20, so the screen point (10, 30) becomes (10, 10) inside it.
  EXPECT_EQ(received[0].lparam, MAKELPARAM(10, 10)) << "client coordinates";
  EXPECT_EQ(received[0].wparam, 1u);
  EXPECT_EQ(received[1].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(received[1].lparam, MAKELPARAM(12, 20));
  EXPECT_EQ(received[2].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(received[2].lparam, MAKELPARAM(14, 30));
  EXPECT_EQ(received[3].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(received[3].lparam, 1);
  // The low part is the repeat count of 1, and bit 30 says that the key was already down.
  EXPECT_EQ(received[4].lparam, 0x40000001) << "a repeat";
  EXPECT_EQ(received[5].message, static_cast<UINT>(WM_KEYUP));
  DestroyWindow(window);
}

TEST_F(Screen, TurningResizesFullScreenWindowsAndTellsEveryWindow) {
  received.clear();
  HWND full = MakeWindow(0, 0, 480, 800);
  HWND small = MakeWindow(10, 10, 50, 50);
  PumpUntilIdle();
  // Creating the windows sends sizes of its own; clearing the list here leaves only what the turn
  // causes.
  received.clear();
  ASSERT_TRUE(RotateDeviceScreen(DMDO_270));
  PumpUntilIdle();
  RECT r;
  GetWindowRect(full, &r);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 480);
  GetWindowRect(small, &r);
  // The small window keeps its place and size: 10 + 50 = 60.
  EXPECT_EQ(r.right, 60);
  int sizes = 0, changes = 0;
  for (const Received& m : received) {
    if (m.message == WM_SIZE) {
      ++sizes;
      EXPECT_EQ(m.lparam, MAKELPARAM(800, 480));
    }
    if (m.message == WM_SETTINGCHANGE) {
      ++changes;
      EXPECT_EQ(m.wparam, static_cast<WPARAM>(SETTINGCHANGE_RESET));
    }
  }
  // Only the full-screen window is resized, while both windows get the settings message.
  EXPECT_EQ(sizes, 1);
  EXPECT_EQ(changes, 2);
  DestroyWindow(full);
  DestroyWindow(small);
}

// Names match in any letter case, and a number may be decimal or hexadecimal: 195 and 0xC3 are the
// same key as APP3. An unknown or empty name, or a number above 0xFF such as 0x100, gives 0.
TEST(ScreenKeys, Names) {
  struct Case {
    const char* name;
    UINT key;
  } cases[] = {{"left", VK_LEFT}, {"ENTER", VK_RETURN}, {"F7", VK_F7}, {"LWIN", VK_LWIN}, {"VolumeUp", VK_F6},
               {"APP3", 0xC3},    {"0xC3", 0xC3},       {"195", 0xC3}, {"0x100", 0},      {"", 0},
               {"SPACEBAR", 0}};
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyByName(c.name), c.key) << c.name;
}

}  // namespace
