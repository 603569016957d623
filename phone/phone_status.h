// The phone's status as the player's status bar shows it: icon slots, data type, signal, operator,
// clock and battery, with their rendered pictures. The main window's state messages and the power
// thread keep it up to date.
#pragma once

#include "gfx/brush.h"
#include "gfx/image.h"
#include "platform/registry.h"
#include "platform/types.h"

// Icon numbers of the slots.
#define PHONE_ICON_BLUETOOTH_ON 4

struct PhoneStatusRecord {
  // Slot 0 ring mode (1 normal, 2 silent, 3 vibrate), 1 Bluetooth (4 on, 0 off), 2 Wi-Fi (5 or 0),
  // 3 headset (6 wired, 8 Bluetooth stereo, 9 Bluetooth hands-free, 0 none), 4 data connection (7 or 0).
  BYTE iconSlots[5];
  BYTE cellularDataType;  // 0 none, 1 to 7
  int32_t signalBars;     // 0 to 5
  WCHAR operatorText[260];
  GfxImage operatorPicture;  // the operator's logo, or its text rendered
  int32_t operatorX;         // left edge of the operator picture
  WCHAR clockText[20];
  GfxImage clockPicture;
  int32_t batteryPercent;   // 0..100
  BYTE batteryState;        // 0 on battery, 1 on AC, 2 on AC and full
  BYTE batteryBlinkLevel;   // 29 on battery, 32 on AC
  GfxBrush batteryBrush;    // fill colour of the battery (without DigitalBattery)
  GfxImage batteryPicture;  // "%d%%" rendered (with DigitalBattery)
  HREGNOTIFY notifications[4];
};

extern PhoneStatusRecord PhoneStatus;
