// Power management of the device: power requirements on a device driver (the audio device "WAV1:"
// held at full power while music plays), the system's idle timer, the system power state and the
// power policy's unattended mode.
//
// On the simulated device the drivers are a fixed table ("WAV1:" the audio output, "BKL1:" the
// backlight). A requirement belongs to the process that set it; while any is held on a device its
// state is published in the device registry as HKEY_LOCAL_MACHINE "System\State\Power\Requirements",
// value = the device name, REG_DWORD = the required state, so other programs (and tarvo-device) see it.
// The value is deleted when the process releases its last requirement on the device.
#pragma once

#include "platform/types.h"

enum CEDEVICE_POWER_STATE : int {
  PwrDeviceUnspecified = -1,
  D0 = 0,  // full power
  D1 = 1,
  D2 = 2,
  D3 = 3,
  D4 = 4,  // off
};

#define POWER_NAME 0x00000001u
#define POWER_FORCE 0x00001000u

#define POWER_STATE_ON 0x00010000u
#define PPN_UNATTENDEDMODE 3

#define POWER_REQUIREMENTS_KEY u"System\\State\\Power\\Requirements"

// The device's current power state: ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND for a device the device does
// not have (state left as it was), ERROR_INVALID_PARAMETER for null arguments.
DWORD GetDevicePower(const WCHAR* device, DWORD flags, CEDEVICE_POWER_STATE* state);
// Keeps the device at least at `state` until released: a handle, or null for an unknown device or a
// state outside D0..D4.
HANDLE SetPowerRequirement(const WCHAR* device, CEDEVICE_POWER_STATE state, ULONG flags, void* system_state,
                           ULONG reserved);
// ERROR_SUCCESS, or ERROR_INVALID_HANDLE for a handle that is not a requirement of this process.
DWORD ReleasePowerRequirement(HANDLE requirement);
// The number of requirements this process holds on the device.
int PowerRequirementsHeld(const WCHAR* device);

// Restarts the system's idle count-down (keeps the phone from suspending).
void SystemIdleTimerReset();
// How often SystemIdleTimerReset was called in this process (the simulated device's reading).
DWORD IdleTimerResetCount();

// The system power state: the simulated device is always on; ERROR_SUCCESS.
DWORD SetSystemPowerState(const WCHAR* state_name, DWORD state, DWORD options);
// Tells the power policy of an event; the simulated device records the unattended mode only. TRUE.
BOOL PowerPolicyNotify(DWORD message, DWORD data);
// The unattended mode as last told by this process.
BOOL UnattendedModeOn();

// The battery and the AC line. On the simulated device they are HKEY_LOCAL_MACHINE
// "System\State\Battery" DWORDs "Percent" (255 = unknown, the default) and "AC" (0 battery, 1 on AC).
#define BATTERY_STATE_KEY u"System\\State\\Battery"
struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;        // 0 offline, 1 online, 255 unknown
  BYTE BatteryFlag;         // 1 high, 2 low, 4 critical, 8 charging, 128 no battery, 255 unknown
  BYTE BatteryLifePercent;  // 0..100, 255 unknown
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
// TRUE with the status filled; FALSE for a null argument.
BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL update);

// Power notifications. The device's power manager announces event N by writing HKEY_LOCAL_MACHINE
// "System\State\Power" DWORDs "Message<N>" (PBT_TRANSITION or PBT_POWERINFOCHANGE), "Flags<N>" (the
// new power state's flags) and then "Sequence" := N; every process that asked for notifications gets
// each event after its request, in order, in its queue.
#define POWER_STATE_KEY u"System\\State\\Power"
#define PBT_TRANSITION 0x00000001u
#define PBT_POWERINFOCHANGE 0x00000008u
#define POWER_STATE_UNATTENDED 0x00400000u
#define POWER_STATE_IDLE 0x00100000u
#define POWER_STATE_BACKLIGHTON 0x02000000u
// Announces a battery or AC change (after the "System\State\Battery" values were written).
void BroadcastPowerInfoChange();
// Announces a power-state transition with these flags.
void BroadcastPowerTransition(DWORD flags);

// A notification record as read from the queue: the header, then for PBT_POWERINFOCHANGE a
// POWER_BROADCAST_POWER_INFO, for PBT_TRANSITION the new state's name (Length bytes, UTF-16).
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;  // bytes of the data after the header
  BYTE SystemPowerState[1];
};
struct POWER_BROADCAST_POWER_INFO {
  DWORD dwNumLevels;
  DWORD dwBatteryLifeTime;
  DWORD dwBatteryFullLifeTime;
  DWORD dwBackupBatteryLifeTime;
  DWORD dwBackupBatteryFullLifeTime;
  BYTE bACLineStatus;
  BYTE bBatteryFlag;
  BYTE bBatteryLifePercent;
  BYTE bBackupBatteryFlag;
  BYTE bBackupBatteryLifePercent;
};
#define POWER_BROADCAST_BYTES 44
#define PBT_POWERSTATUSCHANGE 0x00000002u
// From now on, the announced events of these kinds are written into the queue (a write handle to it is
// opened: the queue may be a read handle). A handle for StopPowerNotifications, or null.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD kinds);
BOOL StopPowerNotifications(HANDLE notifications);
// The requests of this process that are in force.
int PowerNotificationRequests();
