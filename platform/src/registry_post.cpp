// Sends the messages that a committed registry write earned to the watching windows.
#include "platform/window.h"
#include "registry_store.h"

// TEMPORARY while the window piece has no body yet.
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) __attribute__((weak));

namespace registry {

void SendPosts(const std::vector<PendingPost>& posts) {
  if (!&PostMessageW) return;
  for (const auto& p : posts)
    PostMessageW(reinterpret_cast<HWND>(static_cast<intptr_t>(p.window)), p.message,
                 static_cast<WPARAM>(p.wparam), static_cast<LPARAM>(p.lparam));
}

}  // namespace registry
