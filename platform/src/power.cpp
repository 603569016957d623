// Power requirements, the idle timer and the power policy of the simulated device.
#include "platform/power.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/registry.h"
#include "platform/wide_string.h"

namespace {

// Tracks power requirements in a list and mirrors the strongest one per device into the registry,
// where it can be read outside this code. Battery status goes the other way and is computed from
// registry values on each call. Power events are announced as numbered registry values followed by
// a sequence number. The idle count and the unattended flag are plain atomics that need no lock.
const WCHAR* const kDevices[] = {u"WAV1:", u"BKL1:"};

// Ignores case, and returns false for null so callers can pass their argument unchecked.
bool IsKnownDevice(const WCHAR* device) {
  if (!device) return false;
  for (const WCHAR* known : kDevices)
    if (_wcsicmp(device, known) == 0) return true;
  return false;
}

struct Requirement : KernelObject {
  Requirement() : KernelObject(HandleKind::PowerRequirement) {}
  std::u16string device;
  CEDEVICE_POWER_STATE state = D0;
};

std::mutex requirements_lock;
std::vector<std::shared_ptr<Requirement>> requirements;  // guarded by requirements_lock
std::atomic<DWORD> idle_resets{0};
std::atomic<bool> unattended{false};

// Publishes the strongest requirement held on the device, or deletes the value when none is.
void Publish(const std::u16string& device) {
  // The caller must hold requirements_lock. A lower state is stronger, and -1 means none found
  // yet. With D2 and D1 held, strongest goes from 2 to 1 and 1 is published; releasing D1
  // publishes 2 again.
  int strongest = -1;
  for (const auto& r : requirements)
    if (_wcsicmp(r->device.c_str(), device.c_str()) == 0 && (strongest < 0 || r->state < strongest))
      strongest = r->state;
  if (strongest >= 0) {
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, device.c_str(),
                     static_cast<DWORD>(strongest));
    return;
  }
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, device.c_str());
    RegCloseKey(key);
  }
}

}  // namespace

// A known device reports D0 whatever requirements are held on it.
DWORD GetDevicePower(const WCHAR* device, DWORD, CEDEVICE_POWER_STATE* state) {
  if (!device || !state) return ERROR_INVALID_PARAMETER;
  if (!IsKnownDevice(device)) return ERROR_FILE_NOT_FOUND;
  *state = D0;
  return ERROR_SUCCESS;
}

HANDLE SetPowerRequirement(const WCHAR* device, CEDEVICE_POWER_STATE state, ULONG, void*, ULONG) {
  if (!IsKnownDevice(device) || state < D0 || state > D4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto requirement = std::make_shared<Requirement>();
  requirement->device = device;
  requirement->state = state;
  // The list change and its publication share one lock, so the registry value cannot lag behind
  // another thread's later change.
  std::lock_guard<std::mutex> g(requirements_lock);
  requirements.push_back(requirement);
  Publish(requirement->device);
  return AddHandle(requirement);
}

DWORD ReleasePowerRequirement(HANDLE handle) {
  // This reference keeps the object alive after its handle is removed, since its device name is
  // still needed for publishing.
  auto requirement = FindHandleAs<Requirement>(handle, HandleKind::PowerRequirement);
  if (!requirement) return ERROR_INVALID_HANDLE;
  RemoveHandle(handle, HandleKind::PowerRequirement);
  std::lock_guard<std::mutex> g(requirements_lock);
  for (auto it = requirements.begin(); it != requirements.end(); ++it) {
    // Matches by object, not by device and state, so releasing one of two equal requirements
    // leaves the other in force.
    if (*it != requirement) continue;
    requirements.erase(it);
    break;
  }
  Publish(requirement->device);
  return ERROR_SUCCESS;
}

int PowerRequirementsHeld(const WCHAR* device) {
  if (!device) return 0;
  std::lock_guard<std::mutex> g(requirements_lock);
  int held = 0;
  for (const auto& r : requirements)
    if (_wcsicmp(r->device.c_str(), device) == 0) ++held;
  return held;
}

void SystemIdleTimerReset() { ++idle_resets; }
DWORD IdleTimerResetCount() { return idle_resets; }

DWORD SetSystemPowerState(const WCHAR*, DWORD, DWORD) { return ERROR_SUCCESS; }

// Only PPN_UNATTENDEDMODE changes anything; other messages are accepted without effect.
BOOL PowerPolicyNotify(DWORD message, DWORD data) {
  if (message == PPN_UNATTENDEDMODE) unattended = data != 0;
  return TRUE;
}

BOOL UnattendedModeOn() { return unattended ? TRUE : FALSE; }

BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL) {
  if (!status) return FALSE;
  *status = {};
  DWORD percent = 255, ac = 0;
  // A missing value or one above 100 becomes 255, the status structure's mark for unknown. This
  // also keeps the later cast to BYTE from truncating.
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"Percent", &percent)) || percent > 100)
    percent = 255;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, BATTERY_STATE_KEY, u"AC", &ac))) ac = 0;
  status->ACLineStatus = ac ? 1 : 0;
  status->BatteryLifePercent = static_cast<BYTE>(percent);
  // An unknown percentage wins over external power. Otherwise external power gives 8 (charging),
  // 21 to 100 percent gives 1 (high), and 20 percent or less gives 2 (low).
  status->BatteryFlag = percent == 255 ? 255 : ac ? 8 : percent > 20 ? 1 : 2;
  status->BatteryLifeTime = status->BatteryFullLifeTime = 0xFFFFFFFF;
  status->BackupBatteryFlag = 255;
  status->BackupBatteryLifePercent = 255;
  status->BackupBatteryLifeTime = status->BackupBatteryFullLifeTime = 0xFFFFFFFF;
  return TRUE;
}

namespace {
void Broadcast(DWORD message, DWORD flags) {
  // Stays 0 when the value does not exist yet, so the first event is number 1.
  DWORD sequence = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, u"Sequence", &sequence);
  ++sequence;
  WCHAR name[24];
  StringCchPrintfW(name, 24, u"Message%u", sequence);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, name, message);
  StringCchPrintfW(name, 24, u"Flags%u", sequence);
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, name, flags);
  // Written last, because the sequence number is what tells a reader that an event is complete.
  // From sequence 4, Message5 and Flags5 are stored before Sequence becomes 5.
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, POWER_STATE_KEY, u"Sequence", sequence);
}
}  // namespace

void BroadcastPowerInfoChange() { Broadcast(PBT_POWERINFOCHANGE, 0); }
void BroadcastPowerTransition(DWORD flags) { Broadcast(PBT_TRANSITION, flags); }
