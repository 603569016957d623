// The settings program's own phone status bar across the top of the screen: operator name or logo
// (or flight mode, or no service), data connection, signal bars, clock, ring mode, Bluetooth, Wi-Fi,
// headset and battery. Its state is read from the phone's state values at start and follows the status
// messages that reach the window afterwards.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Index in the icon strip "stsystem.png" of each slot (0 = no icon): [0] ring mode 1..3, [1] Bluetooth
// 4, [2] Wi-Fi 5, [3] headset 6 wired, 8 or 9 Bluetooth, [4] data connection 7.
extern BYTE StatusIcons[5];
extern BYTE BatteryLevel, BatteryCharging, SignalBars, RadioConnected;
extern WCHAR OperatorText[260];
extern int32_t OperatorX;
extern WCHAR ClockText[20];

#define STATUS_ICON_COUNT 10
extern const int32_t kStatusIconX[STATUS_ICON_COUNT];
extern const int32_t kStatusIconWidth[STATUS_ICON_COUNT];
#define STATUS_STRIP_WIDTH 223
#define WRONG_RESOLUTION_TEXT \
  u"You have installed the wrong resolution version of Tarvo. Please reinstall the correct one."

// Status messages of the window.
#define MSG_BATTERY 0x8003
#define MSG_SIGNAL 0x800A
#define MSG_OPERATOR 0x8013
#define MSG_RING_MODE 0x801E
#define MSG_BLUETOOTH 0x801F
#define MSG_WIFI 0x8020
#define MSG_BT_HEADSET 0x8027
#define MSG_CONNECTIONS 0x802C
#define MSG_HEADSET_FLAGS 0x8034
#define MSG_RADIO 0x8042
#define MSG_WIRED_HEADSET 0x804F

// TRUE when the strip's width suits the screen's resolution (S(223) - 1 or S(223)).
BOOL StatusStripWidthFits(int32_t width);
void InitStatusIcons();
void UpdateOperator();
void SetBatteryState(BYTE level, BYTE charging);
BYTE SetSignalStrength(DWORD raw);
DWORD ReadSignalStrength();
void ReadRingModeIcon();
void UpdateClockText();
// Handles one status message; FALSE for a message that is not one.
BOOL HandleStatusMessage(UINT message, WPARAM wparam, LPARAM lparam);
void DrawTopBar();
