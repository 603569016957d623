// Per-thread COM initialisation and the creation of the built-in and registered classes.
#include <atomic>

#include "com_internal.h"
#include "platform/com.h"
#include "platform/imaging.h"

namespace {
// Nesting depth on this thread; process_init_count adds up the successful calls of all threads.
thread_local int init_count = 0;
thread_local DWORD init_mode = 0;
std::atomic<int> process_init_count{0};

struct BuiltInClass {
  const CLSID* clsid;
  HRESULT (*create)(REFIID iid, void** object);
};

const BuiltInClass kBuiltInClasses[] = {
    {&CLSID_ImagingFactory, CreateImagingFactoryObject},
};
}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD co_init) {
  DWORD mode = co_init & COINIT_APARTMENTTHREADED;
  if (init_count > 0) {
    // A refused call changes no count, so it must not be paired with CoUninitialize.
    if (mode != init_mode) return RPC_E_CHANGED_MODE;
    ++init_count;
    ++process_init_count;
    return S_FALSE;
  }
  init_mode = mode;
  init_count = 1;
  ++process_init_count;
  return S_OK;
}

void CoUninitialize() {
  // A surplus call is ignored here, so it can't use up another thread's share of the process
  // count.
  if (init_count == 0) return;
  --init_count;
  // The last balanced call in the process unloads the servers that agree to it.
  if (--process_init_count == 0) CoFreeUnusedLibraries();
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // The test is per thread: initialisation on another thread doesn't count.
  if (init_count == 0) return CO_E_NOTINITIALIZED;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  // Built-in classes are matched first, so a registry entry can't replace them.
  for (const BuiltInClass& c : kBuiltInClasses) {
    if (IsEqualCLSID(*c.clsid, clsid)) return c.create(iid, object);
  }
  return CreateFromInprocServer(clsid, iid, object);
}
