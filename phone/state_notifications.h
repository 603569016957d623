// The phone's state as the status bar shows it: the state-notification registrations (or the
// lock-screen program's messages), and the updates of clock, signal, operator, ring mode and battery.
#pragma once

#include "platform/types.h"

// Registers the state notifications that post the main window's application messages.
HRESULT RegisterSnapi();
// Closes the four notification handles (each only when open).
void CloseStateNotifications();
void UpdateClock();
void UpdatePhoneSignal(int bars);
void UpdateOperatorName();
void ReadRingMode();
// The battery display from the percentage (capped at 100) and the AC line status.
void UpdateBattery(int percent, int ac_line_status);
// The battery display from the system's power status (GetSystemPowerStatusEx).
void ReadBatteryStatus();
// Reads the phone's status icons (Bluetooth, Wi-Fi, headsets, data).
void UpdateStatusIcons();
