// The device's screen: one simulated panel per program, what the system reports about it, and the ways
// a program reaches it.
//
// The panel is a portrait grid of width x height 16-bit pixels (RGB565 or RGB555) in memory, top row
// first, each row `row bytes` long (2 x width plus the panel's padding). The orientation turns what the
// user sees: at 90 degrees (DMDO_90) the user sees a height x width screen whose pixel (x, y) is panel
// pixel (y, height - 1 - x); at 180 panel pixel (width - 1 - x, height - 1 - y); at 270 panel pixel
// (width - 1 - y, x). GetSystemMetrics reports the screen as the user sees it.
//
// The panel is reached three ways, all over the same memory:
// - the raw frame buffer escape (ExtEscape GETRAWFRAMEBUFFER): the panel's memory, unrotated, with its
//   strides, whatever the orientation;
// - the DirectDraw primary surface (platform/ddraw.h): each Lock describes the screen as the user sees
//   it, so at 90, 180 and 270 degrees the strides are negative or exchanged;
// - window and screen DCs (platform/gdi.h): GDI draws into a surface of the screen as the user sees
//   it, and the system turns what changed onto the panel.
//
// The device's screen settings are the file "screen" in the device folder, one setting a line
// ("name value..."), and the environment variable TARVO_SCREEN with the same lines separated by ';'
// (the environment wins, except for the orientation, which it gives only where the file has none):
//   model 480x800 | 240x320    the two devices: 480 x 800 at 192 DPI, 240 x 320 at 96 DPI
//   size W H                   panel size (portrait)
//   dpi N                      logical DPI (48..960)
//   format 565 | 555           pixel format of the panel
//   oem TEXT                   the OEM information string (rest of the line)
//   orientation 0|90|180|270   the screen's orientation now
//   padding N                  bytes at the end of every panel row (even, 0..4096)
//   zoom N                     integer zoom of the window front end (1..8)
//   without raw|ddraw|gx ...   parts the device lacks: the raw frame buffer escape, DirectDraw, the
//                              game API module "GX.dll"
// A first line of two or three numbers ("W H [DPI]") is read as size and dpi. Lines that do not parse
// are skipped. Default: 480 x 800, 192 DPI, RGB565, OEM "Tarvo Phone 480", orientation 0, no padding.
//
// Front ends: headless (the panel in memory only) when TARVO_HEADLESS=1 or no window can be opened;
// else an SDL2 window of the screen as the user sees it, bearing the program's name, at the integer
// zoom. In the window the mouse is the pen (the left button; moves only while pressed), keys are the
// device's keys (arrows, Enter, F1..F7, the Windows keys, +/- and the volume keys for volume up and
// down (VK_F6, VK_F7), F9..F12 for the hardware keys 0xC1..0xC4, End for 0xC3), R turns the phone by
// 90 degrees, focus becomes activation and focus messages, and closing the window posts WM_CLOSE.
// tarvo-device reaches a running program's screen through its windows (screenshot, pen, key, rotate).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// ---- Settings and the screen as reported -----------------------------------------------------------

#define DMDO_0 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4

struct DeviceScreenSettings {
  int width = 480, height = 800;  // panel, portrait
  int dpi = 192;
  int format = 565;
  std::string oem = "Tarvo Phone 480";
  int orientation = DMDO_0;  // DMDO_ code
  int padding = 0;           // bytes after each panel row
  int zoom = 1;
  bool has_raw = true, has_ddraw = true, has_gx = true;
};

// Applies settings text (lines of the form above; ';' also ends a line) to `settings`; the orientation
// is taken only when `take_orientation`.
void ParseScreenSettings(const std::string& text, bool take_orientation, DeviceScreenSettings* settings);
// The device's settings now (file, then environment).
DeviceScreenSettings ReadScreenSettings();
// Writes the orientation into the device's settings file (keeping its other lines).
bool WriteScreenOrientation(int orientation);

// Degrees (0, 90, 180, 270) of a DMDO_ code and back; -1 for anything else.
int OrientationDegrees(int code);
int OrientationCode(int degrees);

// ChangeDisplaySettingsEx: with DM_DISPLAYORIENTATION and CDS_TEST it reports the orientation in
// dmDisplayOrientation; without CDS_TEST it turns the screen (every program of the device is told:
// full-screen windows get their new size and WM_SIZE, every top-level window WM_SETTINGCHANGE with
// 0x3002). DM_DISPLAYQUERYORIENTATION reports the orientations the device supports (DMDO_90 |
// DMDO_180 | DMDO_270) in dmDisplayQuery.
#define CCHDEVICENAME 32
#define DM_DISPLAYORIENTATION 0x00800000u
#define DM_DISPLAYQUERYORIENTATION 0x01000000u
#define CDS_TEST 0x00000002u
#define CDS_RESET 0x40000000u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADPARAM (-5)
#define SETTINGCHANGE_RESET 0x3002
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra;
  DWORD dmFields;
  DWORD dmBitsPerPel, dmPelsWidth, dmPelsHeight, dmDisplayFrequency;
  DWORD dmDisplayOrientation;
  DWORD dmDisplayQuery;
  BYTE dmReserved[80];
};
LONG ChangeDisplaySettingsExW(LPCWSTR device_name, DEVMODEW* mode, HWND window, DWORD flags, LPVOID param);

// SystemParametersInfoW: SPI_GETOEMINFO copies the OEM string (bounded by `size` characters, always
// terminated; too small fails with ERROR_INSUFFICIENT_BUFFER), SPI_GETPLATFORMTYPE "PocketPC",
// SPI_GETWORKAREA the screen without the task bar at its top (26 pixels at 96 DPI, scaled).
#define SPI_GETWORKAREA 48
#define SPI_GETOEMINFO 258
#define SPI_GETPLATFORMTYPE 257
BOOL SystemParametersInfoW(UINT action, UINT size, void* param, UINT flags);

// ---- The raw frame buffer escape ---------------------------------------------------------------------

#define QUERYESCSUPPORT 8
#define GETRAWFRAMEBUFFER 0x00020001
// The panel's power: a VIDEO_POWER_MANAGEMENT record in; 1 done, -1 a bad record. On the simulated
// device the state is HKEY_LOCAL_MACHINE "System\State\Power" DWORD "Display" (1 on, 4 off).
#define SETPOWERMANAGEMENT 6147
#define VideoPowerOn 1
#define VideoPowerOff 4
struct VIDEO_POWER_MANAGEMENT {
  ULONG Length;  // 12
  ULONG DPMSVersion;
  ULONG PowerState;
};
#define FORMAT_565 1
#define FORMAT_555 2
struct RawFrameBufferInfo {
  WORD wFormat;  // FORMAT_565 or FORMAT_555
  WORD wBPP;     // 16
  void* pFramePointer;
  int cxStride, cyStride;  // bytes between horizontally and vertically adjacent pixels
  int cxPixels, cyPixels;  // the panel's size, unrotated
};
// GETRAWFRAMEBUFFER fills a RawFrameBufferInfo (out_size must hold one) and answers 1; QUERYESCSUPPORT
// answers 1 for the escapes the device knows; everything else 0 (unsupported). A failure answers -1.
int ExtEscape(HDC dc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out);

// ---- Hardware keys -------------------------------------------------------------------------------------

// Claims (TRUE) or gives back the hardware keys for the calling program; so do GXOpenInput and
// GXCloseInput of "GX.dll" (platform/modules.h). Keys reach the program either way.
BOOL AllKeys(BOOL all);
bool HardwareKeysCaptured();

// ---- The panel -----------------------------------------------------------------------------------------

struct PanelMemory {
  uint8_t* pixels;  // first byte of the top row
  int width, height, row_bytes;
  int format;  // 565 or 555
};
// The program's panel (made at the device's size on first use, and again when the size, the padding
// or the format changed); its memory stays in place while they do not, and the memory of a panel made
// before stays valid (unshown) for the life of the program.
PanelMemory Panel();

// The screen as the user sees it now, as rows of 8-bit red, green, blue (top row first).
bool CaptureScreen(std::vector<uint8_t>* rgb, int* width, int* height);
// Writes that picture as a PNG file (through a temporary name); false on failure.
bool SaveScreenshot(const std::string& path);

// ---- Input and rotation as the device delivers them ------------------------------------------------------

enum PenAction { kPenDown, kPenMove, kPenUp };
// The pen at (x, y) on the screen as the user sees it: WM_LBUTTONDOWN, WM_MOUSEMOVE (only while down)
// and WM_LBUTTONUP, in client coordinates, to the window the pen went down on (this program's active
// window, else its first visible top-level window).
void DeliverPen(PenAction action, int x, int y);
// A key press (WM_KEYDOWN, with bit 30 set on repeats) or release (WM_KEYUP) to the focus window.
void DeliverKey(UINT virtual_key, bool down, bool repeat);
// The screen turned to `orientation` (settings written already): full-screen top-level windows of
// this program get their new size and WM_SIZE, every top-level window WM_SETTINGCHANGE 0x3002.
void ApplyScreenOrientation(int orientation);
// Turns the device's screen: writes the setting and tells every program of the device.
bool RotateDeviceScreen(int orientation);
// The same, asked of the program that owns `window` (on this device, any process of this user):
// the pen at (x, y) on its screen, a key (pressed and released, or one of its steps), a screenshot of its
// screen written to `path` (an absolute Linux path; waits at most timeout_ms for the program to write it).
// False when the window's program cannot be reached (or, for the screenshot, did not write the file).
bool PenOnWindowScreen(HWND window, PenAction action, int x, int y);
enum KeyAction { kKeyPress, kKeyDown, kKeyRepeat, kKeyUp };  // press: down and up
bool KeyOnWindowScreen(HWND window, UINT virtual_key, KeyAction action = kKeyPress);
bool ScreenshotOfWindowScreen(HWND window, const std::string& path, int timeout_ms);
// The virtual key of a key name ("LEFT", "ENTER", "F1", "LWIN", "VOLUMEUP", "APP3", "0xC3", ...); 0 when
// unknown.
UINT VirtualKeyByName(const char* name);

// ---- Test controls -------------------------------------------------------------------------------------

// Parts of the screen made to fail, for tests of the fallbacks.
enum ScreenFault : unsigned {
  kFaultRawEscape = 1u << 0,         // GETRAWFRAMEBUFFER fails
  kFaultRawFormat = 1u << 1,         // GETRAWFRAMEBUFFER reports an unknown format
  kFaultDirectDrawLoad = 1u << 2,    // "ddraw.dll" does not load
  kFaultDirectDrawCreate = 1u << 3,  // DirectDrawCreate fails
  kFaultCooperative = 1u << 4,       // SetCooperativeLevel fails
  kFaultNoPrimaryCaps = 1u << 5,     // GetCaps reports no primary surface
  kFaultCreateSurface = 1u << 6,     // CreateSurface fails
  kFaultLock = 1u << 7,              // every Lock fails
  kFaultAlwaysLost = 1u << 8,        // the surface is lost again after every restore
  kFaultRestore = 1u << 9,           // RestoreAllSurfaces fails
  kFaultGdiBitmap = 1u << 10,        // a screen-sized CreateBitmap fails
  kFaultGxLoad = 1u << 11,           // "GX.dll" does not load
  kFaultNoVideoMemory = 1u << 12,    // GetCaps reports no video memory
};
void SetScreenFaults(unsigned faults);
unsigned ScreenFaults();

// Counters of what programs asked of the panel, for tests.
struct ScreenCounters {
  int locks, lock_failures, restores, escapes, key_claims, key_releases;
};
ScreenCounters GetScreenCounters();
// Makes the DirectDraw primary surface lost (as when another program took the screen).
void LoseDirectDrawSurface();

// True when this program shows its screen in a window (not headless).
bool ScreenHasWindow();
// The cursor the window shows (IDC_WAIT's or IDC_ARROW's handle, platform/shell_ui.h); null when
// there is no window.
HCURSOR ScreenWindowCursor();
