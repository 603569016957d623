// Fuzz target: the power notification records the power thread takes from its queue (transitions and
// battery changes, written by the power manager). A battery change reaches the main window only from a
// record long enough to hold the battery's percent.
#include <cstdint>
#include <vector>

#include "core/main_window.h"
#include "core/player_state.h"
#include "core/timer_ids.h"
#include "phone/power.h"
#include "platform/window.h"

namespace {
HWND FuzzMainWindow() {
  static HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PowerMessageFuzz";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"PowerMessageFuzz", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  MainWindow = FuzzMainWindow();
  std::vector<BYTE> record(data, data + size);  // exactly the record's bytes
  HandlePowerMessage(record.empty() ? nullptr : record.data(), static_cast<DWORD>(size));
  // The timers it set are not run, and what it posted is taken back.
  for (UINT id : {TIMER_ANIMATION_FRAME, TIMER_IDLE_RESET, TIMER_SCREEN_OFF, TIMER_SCREEN_OFF_AC})
    KillTimer(MainWindow, id);
  MSG msg;
  while (PeekMessageW(&msg, MainWindow, MSG_BATTERY_CHANGED, MSG_BATTERY_CHANGED, PM_REMOVE)) {
    if (size < 35 || msg.wParam != record[34]) __builtin_trap();
  }
  return 0;
}
