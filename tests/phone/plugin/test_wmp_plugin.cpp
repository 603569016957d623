// A UI plug-in for the phone tests, built as an in-process server (shared object). It stands in for a
// Bluetooth remote-control plug-in: its window of the AVRCP class turns the stack's 0x8001 messages
// into calls of the core's controls, and the tests can press its buttons directly. It writes what it
// receives to a journal and counts the references on its objects.
//
// Every class identity is served, except those whose first field is 0xBAD: their factory refuses.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/com.h"
#include "platform/media_player.h"
#include "platform/window.h"
#include "platform/wmp_plugin.h"

namespace {

std::mutex journal_lock;
std::string journal;
std::atomic<int> live_objects{0};
std::atomic<int> server_locks{0};

void Note(const std::string& line) {
  std::lock_guard<std::mutex> g(journal_lock);
  journal += line;
  journal += '\n';
}

std::string Tag(REFCLSID clsid) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(clsid.Data1));
  return text;
}

constexpr WCHAR kWindowClass[] = u"MPPlugin_AVRCP_CW_ClassName";
constexpr WCHAR kWindowTitle[] = u"MPPlugin_AVRCP_CW_WindowName";

// The reference counting of the server's objects: each counts as live from its creation until its
// last Release, which calls Freed and deletes it.
template <class Interface, const IID& kInterfaceId>
class Counted : public Interface {
 public:
  Counted() { ++live_objects; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == kInterfaceId) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      Freed();
      --live_objects;
      delete this;
    }
    return left;
  }

 protected:
  virtual ~Counted() = default;
  virtual void Freed() {}

 private:
  std::atomic<ULONG> references_{0};
};

class Plugin;
Plugin* window_owner = nullptr;  // the plug-in whose window answers the stack's messages
Plugin* last_plugin = nullptr;   // the one the tests press

class Plugin final : public Counted<IWMPPluginUI, IID_IWMPPluginUI> {
 public:
  explicit Plugin(REFCLSID clsid) : tag_(Tag(clsid)) { Note("new " + tag_); }

  HRESULT SetCore(IWMPCore* core) override {
    controls_ = nullptr;
    core_ = core;
    if (!core) {
      Note("SetCore null " + tag_);
      return S_OK;
    }
    // What the core answers for the state a plug-in asks about; the outputs start as garbage.
    IWMPControls* controls = reinterpret_cast<IWMPControls*>(1);
    const HRESULT got = core->get_controls(&controls);
    controls_ = SUCCEEDED(got) ? controls : nullptr;
    WMPPlayState state = static_cast<WMPPlayState>(77);
    core->get_playState(&state);
    IWMPSettings* settings = reinterpret_cast<IWMPSettings*>(1);
    const HRESULT got_settings = core->get_settings(&settings);
    char line[160];
    std::snprintf(line, sizeof line, "SetCore %s controls=%s state=%d settings=%s/%d", tag_.c_str(),
                  controls_ ? "yes" : "no", static_cast<int>(state), settings ? "set" : "null",
                  static_cast<int>(got_settings));
    Note(line);
    last_plugin = this;
    return S_OK;
  }
  HRESULT Create(HWND parent, HWND* window) override {
    Note(std::string("Create ") + tag_ + (parent ? " parent" : " no-parent"));
    if (!window) return E_POINTER;
    *window = nullptr;
    if (!FindWindowW(kWindowClass, kWindowTitle)) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = WindowProc;
      wc.lpszClassName = kWindowClass;
      RegisterClassW(&wc);
      window_ = CreateWindowExW(0, kWindowClass, kWindowTitle, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
      if (window_) window_owner = this;
    }
    *window = window_;
    return S_OK;
  }
  HRESULT Destroy() override {
    Note("Destroy " + tag_);
    if (window_) {
      DestroyWindow(window_);
      UnregisterClassW(kWindowClass, nullptr);
    }
    window_ = nullptr;
    if (window_owner == this) window_owner = nullptr;
    return S_OK;
  }
  HRESULT DisplayPropertyPage(HWND) override { return E_NOTIMPL; }
  HRESULT GetProperty(const WCHAR*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetProperty(const WCHAR*, const VARIANT*) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

  // A button of the headset, by name; E_FAIL without a core or for an unknown name.
  HRESULT Press(const std::string& button) {
    Note("press " + button + " " + tag_);
    if (!controls_) return E_FAIL;
    if (button == "play") return controls_->play();
    if (button == "pause") return controls_->pause();
    if (button == "stop") return controls_->stop();
    if (button == "next") return controls_->next();
    if (button == "previous") return controls_->previous();
    if (button == "ff") return controls_->fastForward();
    if (button == "rew") return controls_->fastReverse();
    return E_FAIL;
  }

 private:
  void Freed() override {
    Note("freed " + tag_);
    if (last_plugin == this) last_plugin = nullptr;
    if (window_owner == this) window_owner = nullptr;
  }

  // The stack's button messages: 0x8001 with 196 play, 198 pause, 203 next, 204 previous.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == 0x8001 && window_owner) {
      switch (wparam) {
        case 196:
          window_owner->Press("play");
          break;
        case 198:
          window_owner->Press("pause");
          break;
        case 203:
          window_owner->Press("next");
          break;
        case 204:
          window_owner->Press("previous");
          break;
        default:
          break;
      }
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  std::string tag_;
  IWMPCore* core_ = nullptr;
  IWMPControls* controls_ = nullptr;
  HWND window_ = nullptr;
};

class Factory final : public Counted<IClassFactory, IID_IClassFactory> {
 public:
  explicit Factory(REFCLSID clsid) : clsid_(clsid) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Plugin* plugin = new Plugin(clsid_);
    plugin->AddRef();
    const HRESULT hr = plugin->QueryInterface(iid, object);
    plugin->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    server_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  CLSID clsid_;
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid.Data1 == 0xBAD) return CLASS_E_CLASSNOTAVAILABLE;
  Factory* factory = new Factory(clsid);
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return live_objects == 0 && server_locks == 0 ? S_OK : S_FALSE;
}

// For the tests: what the plug-ins received, one line each.
__attribute__((visibility("default"))) const char* TestPluginJournal() {
  static std::string copy;
  std::lock_guard<std::mutex> g(journal_lock);
  copy = journal;
  return copy.c_str();
}

// For the tests: objects of the server alive now.
__attribute__((visibility("default"))) int TestPluginLiveObjects() { return live_objects; }

// For the tests: a headset button pressed on the plug-in that was given a core last.
__attribute__((visibility("default"))) HRESULT TestPluginPress(const char* button) {
  return last_plugin ? last_plugin->Press(button) : E_FAIL;
}

}  // extern "C"
