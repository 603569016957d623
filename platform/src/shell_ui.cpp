// The cursor.
#include "platform/shell_ui.h"

#include <atomic>

#include "screen_internal.h"

namespace {

// Keeps one cursor for the whole process in an atomic, so setting and reading it need no lock.
std::atomic<uintptr_t> current_cursor{0};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE, const WCHAR* name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  return id == 32512 || id == 32514 ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const auto before = reinterpret_cast<HCURSOR>(current_cursor.exchange(reinterpret_cast<uintptr_t>(cursor)));
  // Setting the same cursor again does not wake the window.
  if (before != cursor) screen::PanelChanged();
  return before;
}

HCURSOR GetCursor() { return reinterpret_cast<HCURSOR>(current_cursor.load()); }
