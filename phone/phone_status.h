// The phone's status as the player's status bar shows it: icon slots, data type, signal, operator,
// clock and battery. The main window's state messages and the power thread keep it up to date.
#pragma once

#include "platform/types.h"

// Icon numbers of the slots.
#define PHONE_ICON_BLUETOOTH_ON 4

struct PhoneStatusRecord {
  // Slot 0 ring mode (1 normal, 2 silent, 3 vibrate), 1 Bluetooth (4 on, 0 off), 2 Wi-Fi (5 or 0),
  // 3 headset (6 wired, 8 Bluetooth stereo, 9 Bluetooth hands-free, 0 none), 4 data connection (7 or 0).
  BYTE iconSlots[5];
  BYTE cellularDataType;
  int32_t signalBars;
  WCHAR operatorText[260];
  int32_t operatorX;
  WCHAR clockText[20];
  int32_t batteryPercent;
  BYTE batteryState;
  BYTE batteryBlinkLevel;
};

extern PhoneStatusRecord PhoneStatus;
