// The phone's state notifications and status-bar updates.
#include "phone/state_notifications.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/player_state.h"
#include "gfx/picture.h"
#include "gfx/text.h"
#include "phone/phone_status.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/power.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/wide_string.h"
#include "platform/window.h"
#include "screens/language.h"

namespace {

constexpr WCHAR kHardwareKey[] = u"System\\State\\Hardware";
constexpr WCHAR kPhoneKey[] = u"System\\State\\Phone";
constexpr COLORREF kWhite = 0x00FFFFFF;

struct Registration {
  UINT message;
  DWORD mask;  // 0: no condition
};
// All on the "Bluetooth" value except the second, which watches "Headset" without a condition.
const Registration kRegistrations[4] = {{0x8050, 0x14}, {0x804F, 0}, {0x801F, 0x01}, {0x8034, 0x04}};

DWORD ReadDword(HKEY root, const WCHAR* key, const WCHAR* name) {
  DWORD value = 0;
  if (FAILED(RegistryGetDWORD(root, key, name, &value))) return 0;
  return value;
}

void RenderStatusText(GfxImage* image, const WCHAR* text) {
  if (!RenderTextWithFont(image, &Display, SmallFont, kWhite, text, DT_SINGLELINE, 0, 0, 0, 0, 0, 0))
    ResetImage(image, 0);
}

// An operator name may name its logo file only when it stays inside the logo folder.
bool IsPlainFileName(const WCHAR* name) {
  if (!name[0] || wcsstr(name, u"..")) return false;
  for (const WCHAR* c = name; *c; ++c)
    if (*c == u'\\' || *c == u'/' || *c == u':') return false;
  return true;
}

bool LoadOperatorLogo(const WCHAR* name) {
  if (!IsPlainFileName(name)) return false;
  WCHAR path[MAX_PATH];
  if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\gfx\\operator\\%s.png", DataFolder, name))) return false;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return false;
  return LoadPicture(&PhoneStatus.operatorPicture, &Display, path, 0, 0, 0, 0) != 0;
}

}  // namespace

HRESULT RegisterSnapi() {
  if (DebugOn) Log(u"Register SNAPI");
  CloseStateNotifications();
  HRESULT result = S_OK;
  for (int i = 0; i < 4; ++i) {
    const Registration& r = kRegistrations[i];
    NOTIFICATIONCONDITION condition = {REG_CT_ANYCHANGE, r.mask, {}};
    condition.TargetValue.dw = 0;
    result =
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kHardwareKey, i == 1 ? u"Headset" : u"Bluetooth", MainWindow,
                             r.message, 0, r.mask ? &condition : nullptr, &PhoneStatus.notifications[i]);
    if (result < 0) {
      PhoneStatus.notifications[i] = nullptr;
      Log(u"ERROR: can't register SNAPI %d", i);
      break;
    }
  }
  if (DebugOn) Log(u"Finsih Register SNAPI %d", static_cast<int>(result));
  return result;
}

void CloseStateNotifications() {
  for (HREGNOTIFY& handle : PhoneStatus.notifications) {
    if (handle) RegistryCloseNotification(handle);
    handle = nullptr;
  }
}

void UpdateClock() {
  WCHAR text[20] = {};
  if (TimeFormat[0])
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, TimeFormat, text, 20);
  else
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOTIMEMARKER | TIME_NOSECONDS, nullptr, nullptr, text, 20);
  text[19] = 0;
  if (wcsncmp(text, PhoneStatus.clockText, wcslen(text)) == 0 && PhoneStatus.clockText[0]) return;
  StringCchCopyW(PhoneStatus.clockText, 20, text);
  RenderStatusText(&PhoneStatus.clockPicture, PhoneStatus.clockText);
}

void UpdatePhoneSignal(int raw) {
  PhoneStatus.signalBars = static_cast<int32_t>(((raw + 5) & 0xFF) / 20);
  if (DebugOn) Log(u"Phone Signal: %d(%d)", PhoneStatus.signalBars, raw);
}

void UpdateOperatorName() {
  const int32_t s = HiResShift;
  PhoneStatus.operatorX = 1 << s;
  StringCchCopyW(PhoneStatus.operatorText, 260, u" ");
  if (ReadDword(HKEY_LOCAL_MACHINE, kPhoneKey, u"Status") & 0x10) {
    StringCchCopyW(PhoneStatus.operatorText, 260, s_FlightMode);
  } else {
    WCHAR name[130] = {};  // the value is read as at most 260 bytes
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, kPhoneKey, u"Current Operator Name", name, 130))) {
      StringCchCopyW(PhoneStatus.operatorText, 260, s_NoService);
    } else {
      name[129] = 0;
      PhoneStatus.operatorX = 22 << s;
      StringCchCopyW(PhoneStatus.operatorText, 260, name);
      if (LoadOperatorLogo(name)) return;
      const size_t n = (PhoneStatus.iconSlots[4] || PhoneStatus.cellularDataType) ? 9 : 12;
      if (wcslen(PhoneStatus.operatorText) > n) {
        PhoneStatus.operatorText[n - 2] = u'.';
        PhoneStatus.operatorText[n - 1] = u'.';
        PhoneStatus.operatorText[n] = u'.';
        PhoneStatus.operatorText[n + 1] = 0;
      }
    }
  }
  RenderStatusText(&PhoneStatus.operatorPicture, PhoneStatus.operatorText);
}

void ReadRingMode() {
  DWORD mode = 2;
  if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode",
                              &mode)))
    mode = 2;
  PhoneStatus.iconSlots[0] = mode == 0 ? 2 : mode == 1 ? 3 : 1;
}

void UpdateBattery(int percent, int ac_line_status) {
  if (DebugOn) Log(u"Battery:%d %d", percent, ac_line_status);
  PhoneStatus.batteryPercent = percent;
  PhoneStatus.batteryState = static_cast<BYTE>(ac_line_status);
  OnExternalPower = ac_line_status == 1 ? 1 : 0;
  uint32_t red = 230, green = 230, blue = 230;
  if (percent <= 20) green = blue = 0;
  if (ac_line_status == 1) {
    red = 0, green = 230, blue = 20;
    PhoneStatus.batteryBlinkLevel = 32;
    if (percent == 100) PhoneStatus.batteryState = 2;
  } else {
    PhoneStatus.batteryBlinkLevel = 29;
  }
  const uint16_t colour = MakeColor(&Display, red, green, blue);
  if (!DigitalBattery) {
    PhoneStatus.batteryBrush.kind = GFX_BRUSH;
    SetBrushColor(&PhoneStatus.batteryBrush, colour);
    return;
  }
  WCHAR text[8];
  StringCchPrintfW(text, 8, u"%d%%", percent);
  const int32_t s = HiResShift;
  const COLORREF text_colour = red | (green << 8) | (blue << 16);
  if (!RenderText(&PhoneStatus.batteryPicture, &Display, percent == 100 ? 11 << s : 12 << s, 400, text_colour,
                  text, DT_SINGLELINE, 0, 0, 0, 0, 0, 0))
    ResetImage(&PhoneStatus.batteryPicture, 0);
}

void ReadBatteryStatus() {
  SYSTEM_POWER_STATUS_EX status = {};
  if (!GetSystemPowerStatusEx(&status, TRUE)) return;
  // 255 is the device's "unknown": shown as full rather than as 255 %.
  const int percent = status.BatteryLifePercent > 100 ? 100 : status.BatteryLifePercent;
  UpdateBattery(percent, status.ACLineStatus);
}

void UpdateStatusIcons() {
  ReadRingMode();
  BYTE* slots = PhoneStatus.iconSlots;
  DWORD headset = ReadDword(HKEY_LOCAL_MACHINE, kHardwareKey, u"Headset");
  const DWORD bluetooth = ReadDword(HKEY_LOCAL_MACHINE, kHardwareKey, u"Bluetooth");
  headset |= bluetooth & 0x14;
  slots[1] = (bluetooth & 0x01) ? 4 : 0;
  slots[2] = (ReadDword(HKEY_LOCAL_MACHINE, kHardwareKey, u"Wifi") & 0x02) ? 5 : 0;
  if (headset) slots[3] = (headset & 0x04) ? 9 : (headset & 0x10) ? 8 : (headset & 0x01) ? 6 : 0;
  slots[4] = ReadDword(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count") ? 7 : 0;
  const DWORD cellular = ReadDword(HKEY_LOCAL_MACHINE, kPhoneKey, u"Cellular System Connected");
  PhoneStatus.cellularDataType = 0;
  for (int bit = 6; bit >= 0; --bit)
    if (cellular & (1u << bit)) {
      PhoneStatus.cellularDataType = static_cast<BYTE>(bit + 1);
      break;
    }
}
