// The phone's state notifications and status-bar updates.
#include "phone/state_notifications.h"

// not built yet: registers the notifications of signal, operator, ring mode, Bluetooth, Wi-Fi, data and
// headsets on the main window.
void RegisterStateNotifications() {}
// not built yet: RegistryCloseNotification for each open handle.
void CloseStateNotifications() {}
// not built yet: the clock text in TimeFormat.
void UpdateClock() {}
// not built yet: the signal bars.
void UpdateSignalBars(int) {}
// not built yet: the operator text and its position.
void UpdateOperatorText() {}
// not built yet: the ring-mode icon slot.
void UpdateRingMode() {}
// not built yet: the battery percentage and state.
void UpdateBattery(int, int) {}
// not built yet: GetSystemPowerStatusEx, then UpdateBattery with its percentage and AC line status.
void ReadBatteryStatus() {}
// not built yet: the status icon slots from the phone's state values.
void ReadPhoneStatusIcons() {}
