// What the system reports about the screen and how it is turned: the raw frame buffer escape,
// ChangeDisplaySettingsEx and SystemParametersInfo.
#include <cstddef>
#include <cstring>

#include "platform/code_pages.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "screen_internal.h"

namespace {
// The panel's power state, published as HKEY_LOCAL_MACHINE "System\State\Power" DWORD "Display".
int SetPanelPower(int in_size, LPCSTR in) {
  VIDEO_POWER_MANAGEMENT record;
  if (!in || in_size < static_cast<int>(sizeof record)) return -1;
  std::memcpy(&record, in, sizeof record);
  if (record.Length < sizeof record ||
      (record.PowerState != VideoPowerOn && record.PowerState != VideoPowerOff))
    return -1;
  return SUCCEEDED(
             RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Power", u"Display", record.PowerState))
             ? 1
             : -1;
}
}  // namespace

int ExtEscape(HDC dc, int escape, int in_size, LPCSTR in, int out_size, LPSTR out) {
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  const DeviceScreenSettings s = ReadScreenSettings();
  if (escape == QUERYESCSUPPORT) {
    if (in_size < 4 || !in) return 0;
    DWORD asked;
    std::memcpy(&asked, in, 4);
    return (asked == GETRAWFRAMEBUFFER && s.has_raw) || asked == QUERYESCSUPPORT ||
                   asked == SETPOWERMANAGEMENT
               ? 1
               : 0;
  }
  if (escape == SETPOWERMANAGEMENT) return SetPanelPower(in_size, in);
  if (escape != GETRAWFRAMEBUFFER) return 0;
  {
    std::lock_guard<std::mutex> g(screen::Lock());
    ++screen::CountersLocked().escapes;
  }
  if (!s.has_raw) return 0;
  if ((ScreenFaults() & kFaultRawEscape) || !out || out_size < static_cast<int>(sizeof(RawFrameBufferInfo))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const PanelMemory p = Panel();
  RawFrameBufferInfo info = {};
  info.wFormat = (ScreenFaults() & kFaultRawFormat) ? 7 : p.format == 565 ? FORMAT_565 : FORMAT_555;
  info.wBPP = 16;
  info.pFramePointer = p.pixels;
  info.cxStride = 2;
  info.cyStride = p.row_bytes;
  info.cxPixels = p.width;
  info.cyPixels = p.height;
  std::memcpy(out, &info, sizeof info);
  return 1;
}

LONG ChangeDisplaySettingsExW(LPCWSTR, DEVMODEW* mode, HWND, DWORD flags, LPVOID) {
  if (!mode || mode->dmSize < offsetof(DEVMODEW, dmReserved)) return DISP_CHANGE_BADPARAM;
  const DeviceScreenSettings s = ReadScreenSettings();
  if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
    mode->dmDisplayQuery = DMDO_90 | DMDO_180 | DMDO_270;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!(mode->dmFields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_BADMODE;
  if (flags & CDS_TEST) {
    mode->dmDisplayOrientation = static_cast<DWORD>(s.orientation);
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (OrientationDegrees(static_cast<int>(mode->dmDisplayOrientation)) < 0) return DISP_CHANGE_BADMODE;
  return RotateDeviceScreen(static_cast<int>(mode->dmDisplayOrientation)) ? DISP_CHANGE_SUCCESSFUL
                                                                          : DISP_CHANGE_FAILED;
}

BOOL SystemParametersInfoW(UINT action, UINT size, void* param, UINT) {
  if (!param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DeviceScreenSettings s = ReadScreenSettings();
  auto copy_text = [&](const std::u16string& text) {
    if (text.size() + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(param, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return TRUE;
  };
  switch (action) {
    case SPI_GETOEMINFO:
      return copy_text(Utf8ToWide(s.oem));
    case SPI_GETPLATFORMTYPE:
      return copy_text(u"PocketPC");
    case SPI_GETWORKAREA: {
      RECT* r = static_cast<RECT*>(param);
      *r = RECT{0, 26 * s.dpi / 96, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
