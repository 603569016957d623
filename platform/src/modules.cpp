// The device's loadable modules: "ddraw.dll", "GX.dll" and the sensor library, built into the layer.
#include "platform/modules.h"

#include <mutex>
#include <string>

#include "platform/code_pages.h"
#include "platform/ddraw.h"
#include "platform/gsensor.h"
#include "platform/screen.h"
#include "platform/wide_string.h"

// Answers library loading and symbol lookup from a fixed in-memory table. A module handle is the
// address of its table row, so loading, freeing and lookup come back to the same row and its load
// count. Lookup works only while that count is above zero. Whether a row can be loaded is decided
// anew on each call from the screen settings, the screen faults and the sensor's presence.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** object, IUnknown* outer);

namespace {

int GxOpenInput() { return AllKeys(TRUE); }
int GxCloseInput() { return AllKeys(FALSE); }

struct Entry {
  const char16_t* name;
  FARPROC address;
};

struct Module {
  const char16_t* name;
  // Unfilled slots are zero-initialized, and GetProcAddressW skips a null name.
  Entry entries[3];
  int loads;
};

Module modules[] = {
    {u"ddraw.dll",
     {{u"DirectDrawCreate", reinterpret_cast<FARPROC>(&DirectDrawCreate)}, {nullptr, nullptr}},
     0},
    {u"GX.dll",
     {{u"?GXOpenInput@@YAHXZ", reinterpret_cast<FARPROC>(&GxOpenInput)},
      {u"?GXCloseInput@@YAHXZ", reinterpret_cast<FARPROC>(&GxCloseInput)}},
     0},
    {SENSOR_LIBRARY,
     {{u"HTCSensorOpen", reinterpret_cast<FARPROC>(&SensorOpen)},
      {u"HTCSensorClose", reinterpret_cast<FARPROC>(&SensorClose)},
      {u"HTCSensorGetDataOutput", reinterpret_cast<FARPROC>(&SensorGetDataOutput)}},
     0},
};

std::mutex& Lock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// Compares addresses without dereferencing the handle, so an arbitrary value just yields null.
Module* Find(HMODULE handle) {
  for (Module& m : modules)
    if (reinterpret_cast<HMODULE>(&m) == handle) return &m;
  return nullptr;
}

// Picks the rule by position in the table, so reordering modules changes which check a library
// gets.
bool Present(const Module& m) {
  const DeviceScreenSettings s = ReadScreenSettings();
  const unsigned faults = ScreenFaults();
  if (&m == &modules[2]) return GSensorOnDevice();
  if (&m == &modules[0]) return s.has_ddraw && !(faults & kFaultDirectDrawLoad);
  return s.has_gx && !(faults & kFaultGxLoad);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
  if (name) {
    for (Module& m : modules) {
      if (_wcsicmp(name, m.name) != 0 || !Present(m)) continue;
      std::lock_guard<std::mutex> g(Lock());
      ++m.loads;
      return reinterpret_cast<HMODULE>(&m);
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
  std::lock_guard<std::mutex> g(Lock());
  Module* m = Find(handle);
  // After two loads, a third FreeLibrary fails here instead of driving the count below zero.
  if (!m || m->loads == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --m->loads;
  return TRUE;
}

FARPROC GetProcAddressW(HMODULE handle, LPCWSTR name) {
  Module* m;
  {
    std::lock_guard<std::mutex> g(Lock());
    m = Find(handle);
    if (!m || m->loads == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  // Names and addresses stay fixed, so the search runs outside the lock. The match is
  // case-sensitive, unlike the module name match in LoadLibraryW.
  for (const Entry& e : m->entries)
    if (e.name && name && wcscmp(name, e.name) == 0) return e.address;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
