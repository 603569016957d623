// Message boxes: the test hook, the window presenter, and the headless answer on stderr.
#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/code_pages.h"

namespace {

// Picks who answers a message box: the hook if set, otherwise the presenter when a display is
// available, otherwise a fixed answer logged to stderr. Both handlers are process-wide, and one
// mutex keeps each function paired with its context.
struct Handler {
  MessageBoxHandler fn = nullptr;
  void* context = nullptr;
};
std::mutex handlers_lock;
Handler hook, presenter;

bool EnvSet(const char* name) {
  const char* v = getenv(name);
  return v && *v;
}

}  // namespace

bool MessageBoxesHeadless() {
  // Any non-empty value forces headless mode, even "0".
  return EnvSet("TARVO_HEADLESS") || (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"));
}

int HeadlessMessageBoxAnswer(UINT type) {
  // The mask drops icon and default-button bits, so MB_YESNO | MB_ICONQUESTION (0x24) is treated
  // as 0x04.
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    default:
      return IDOK;
  }
}

void SetMessageBoxHook(MessageBoxHandler fn, void* context) {
  std::lock_guard<std::mutex> g(handlers_lock);
  hook = {fn, context};
}

void SetMessageBoxPresenter(MessageBoxHandler fn, void* context) {
  std::lock_guard<std::mutex> g(handlers_lock);
  presenter = {fn, context};
}

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  if (!text) text = u"";
  if (!caption) caption = u"";
  Handler use;
  {
    std::lock_guard<std::mutex> g(handlers_lock);
    // A copy is taken so that the handler runs without the lock and may itself open a box or
    // replace a handler.
    use = hook.fn ? hook : (!MessageBoxesHeadless() ? presenter : Handler{});
  }
  if (use.fn) return use.fn(use.context, owner, text, caption, type);
  int answer = HeadlessMessageBoxAnswer(type);
  std::fprintf(stderr, "[message box] %s: %s (answered %d)\n", WideToUtf8(caption).c_str(),
               WideToUtf8(text).c_str(), answer);
  return answer;
}
