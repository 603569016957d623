// Per-thread COM initialisation.
#include "platform/com.h"

namespace {
thread_local int init_count = 0;
thread_local DWORD init_mode = 0;
}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD co_init) {
  DWORD mode = co_init & COINIT_APARTMENTTHREADED;
  if (init_count > 0) {
    if (mode != init_mode) return RPC_E_CHANGED_MODE;
    ++init_count;
    return S_FALSE;
  }
  init_mode = mode;
  init_count = 1;
  return S_OK;
}

void CoUninitialize() {
  if (init_count > 0) --init_count;
}
