// The UI plug-ins loaded from the registry through their in-process servers, the substitute core they
// are given, and the commands its controls post to the main window.
#include "phone/substitute_core.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/debug_log.h"
#include "core/player_module.h"
#include "core/player_state.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"

namespace {

// Loads real plug-in libraries through the registry and COM, then checks which subkeys are
// accepted, what the core answers, and which commands the plug-in's buttons cause. The fixture
// copies the test plug-in into the scratch folder, registers it under made-up class ids and
// resolves its exported hooks, which give the tests its journal and let them press its buttons.
// LoadWmpPlugins sets WmpPluginCount and DummyCore, and ReleasePlugins clears both. Commands reach
// MainWindow as messages, where RecordCommands stores them until Commands pumps the queue and
// takes them. The last test needs no plug-in: it creates the core itself and calls its interfaces
// directly.
constexpr WCHAR kPluginsKey[] = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";

// The test plug-in's own hooks (tests/phone/plugin/test_wmp_plugin.cpp).
struct PluginHooks {
  const char* (*journal)() = nullptr;
  int (*live_objects)() = nullptr;
  HRESULT (*press)(const char*) = nullptr;
};

class SubstituteCoreTest : public DeviceTest {
 protected:
  void SetUp() override {
    SetModuleFileOverride(device.scratch() + "/tarvo");
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordCommands;
    // The player's own class and title matter here: once the buttons test changes the title and
    // hides the window, commands no longer reach it.
    wc.lpszClassName = PLAYER_WINDOW_CLASS;
    RegisterClassW(&wc);
    MainWindow = CreateWindowExW(0, PLAYER_WINDOW_CLASS, PLAYER_WINDOW_TITLE, 0, 0, 0, 1, 1, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, MainWindow);
    DebugOn = 1;
    OpenLog(&LogFile, u"tarvo.log");
    // The server's copy the plug-ins are registered with; the test keeps it mapped so that its
    // journal can be read after COM has let go of it.
    plugin_ = device.scratch() + "/plugins/test_wmp_plugin.so";
    std::filesystem::create_directories(device.scratch() + "/plugins");
    std::filesystem::copy_file(TARVO_TEST_PLUGIN, plugin_);
    // Only the owner may write to this copy. The loading test shows that a copy with mode 0666 is
    // refused.
    chmod(plugin_.c_str(), 0755);
    // Opening the same file twice in one process gives the same mapping, so the hooks see the very
    // objects that COM creates.
    handle_ = dlopen(plugin_.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle_) << dlerror();
    hooks_.journal = reinterpret_cast<const char* (*)()>(dlsym(handle_, "TestPluginJournal"));
    hooks_.live_objects = reinterpret_cast<int (*)()>(dlsym(handle_, "TestPluginLiveObjects"));
    hooks_.press = reinterpret_cast<HRESULT (*)(const char*)>(dlsym(handle_, "TestPluginPress"));
    ASSERT_TRUE(hooks_.journal && hooks_.live_objects && hooks_.press);
  }
  void TearDown() override {
    // Plug-ins go first, while the window they were created with still exists. Some tests have
    // already released them or loaded none, so the call must cope with an empty list.
    ReleasePlugins();
    // LogText closes the log and clears the handle, so it is closed here only if a test left it
    // open.
    if (LogFile && LogFile != INVALID_HANDLE_VALUE) CloseLog();
    LogFile = nullptr;
    DestroyWindow(MainWindow);
    SetModuleFileOverride("");
  }

  // A plug-in subkey: its friendly name (none when null) and, for a class, its server's path.
  static void Register(const std::u16string& subkey, const WCHAR* friendly_name, const std::string& server) {
    HKEY key;
    const std::u16string path = std::u16string(kPluginsKey) + u"\\" + subkey;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    if (friendly_name) SetText(key, u"FriendlyName", friendly_name);
    RegCloseKey(key);
    // Without a server path the class gets no CLSID entry, which is how the loading test obtains
    // REGDB_E_CLASSNOTREG.
    if (server.empty()) return;
    const std::u16string server_key = u"CLSID\\" + subkey + u"\\InprocServer32";
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, server_key.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // A null name selects the key's default value, where COM looks for the path of an in-process
    // server.
    SetText(key, nullptr, DevicePath(server).c_str());
    RegCloseKey(key);
  }
  static void SetText(HKEY key, const WCHAR* name, const WCHAR* text) {
    const std::u16string t(text);
    // The size is in bytes and includes the terminator: "AVRCP" is (5 + 1) * 2 = 12 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(t.c_str()),
                   static_cast<DWORD>((t.size() + 1) * sizeof(WCHAR)));
  }
  static std::u16string Clsid(unsigned first) {
    char text[64];
    // The number becomes the first eight hex digits, so 0xBAD gives {00000BAD-1111-...}. The
    // plug-in's journal names its objects by the same eight digits.
    std::snprintf(text, sizeof text, "{%08X-1111-2222-3333-444455556666}", first);
    return Utf8ToWide(text);
  }
  std::string Journal() const { return hooks_.journal(); }
  std::string LogText() {
    // Closed before reading so that everything written is in the file. A test that needs the log
    // afterwards must open it again.
    CloseLog();
    LogFile = nullptr;
    const std::string bytes = ReadWholeFile(device.scratch() + "/tarvo.log");
    // The first two bytes are skipped and the rest is read as 16-bit characters; a file shorter
    // than that counts as empty.
    return bytes.size() < 2 ? ""
                            : WideToUtf8(std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                                        (bytes.size() - 2) / 2));
  }
  // A window procedure has no fixture object to work on, so both it and the list it fills are
  // static.
  static LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) commands_.push_back(wparam);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // The commands posted to the main window since the last call, in order.
  static std::vector<WPARAM> Commands() {
    // The commands are posted, not sent, so they reach RecordCommands only once the queue is
    // pumped.
    PumpUntilIdle();
    std::vector<WPARAM> commands;
    // The swap empties the shared list, so a command is returned once and does not leak into the
    // next call.
    commands.swap(commands_);
    return commands;
  }
  static inline std::vector<WPARAM> commands_;

  std::string plugin_;
  void* handle_ = nullptr;
  PluginHooks hooks_;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SubstituteCoreTest, PluginsLoadInOrderAndTheUnusableOnesAreSkippedWithTheirError) {
  const std::string scratch = device.scratch();
  // A world-writable copy, a folder others can change, a server without a class object.
  const std::string writable = scratch + "/writable.so";
  std::filesystem::copy_file(plugin_, writable);
  chmod(writable.c_str(), 0666);
  std::filesystem::create_directories(scratch + "/open");
  chmod((scratch + "/open").c_str(), 0777);
  // The file keeps its normal mode here; it is the folder's mode alone that gets it refused.
  const std::string in_open_folder = scratch + "/open/plugin.so";
  std::filesystem::copy_file(plugin_, in_open_folder);
  const std::string no_class_object = scratch + "/plugins/no_class_object.so";
  std::filesystem::copy_file(TARVO_NO_CLASS_OBJECT, no_class_object);

  Register(Clsid(1), u"Stereo A2DP", plugin_);
  Register(Clsid(2), u"Bluetooth avrcp", plugin_);  // lower case: not a match
  Register(Clsid(3), u"Phone AVRCP Remote", plugin_);
  Register(Clsid(4), u"A2DP missing", scratch + "/plugins/missing.so");
  Register(Clsid(5), u"A2DP writable", writable);
  Register(Clsid(6), u"A2DP open folder", in_open_folder);
  Register(Clsid(7), u"AVRCP no class object", no_class_object);
  Register(Clsid(0xBAD), u"AVRCP refused", plugin_);
  Register(Clsid(0xC), u"AVRCP unregistered", "");
  // Being eleventh depends on the subkeys being met in name order, not in the order registered
  // here: 1 to 7, 0000000C, 0000000D and 00000BAD make ten. The nameless 0000000D therefore uses
  // up a place although it is skipped.
  Register(u"{not a class}", u"AVRCP named badly", "");  // the eleventh subkey: never looked at
  Register(Clsid(0xD), nullptr, plugin_);                // no friendly name: skipped

  LoadWmpPlugins();
  // Only classes 1 and 3 remain: their names contain A2DP or AVRCP in capitals and their server
  // can be loaded.
  ASSERT_EQ(2, WmpPluginCount);
  ASSERT_NE(nullptr, DummyCore);
  const std::string journal = Journal();
  // Created in the order of their subkeys, each with the main window and then given the core, whose
  // getters wrote their outputs.
  EXPECT_EQ(
      "new 00000001\nCreate 00000001 parent\nSetCore 00000001 controls=yes state=0 settings=null/1\n"
      "new 00000003\nCreate 00000003 parent\nSetCore 00000003 controls=yes state=0 settings=null/1\n",
      journal);

  // This closes the log, so the ReleasePlugins call further down runs without one.
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("Plugin name:Bluetooth avrcp"));
  EXPECT_NE(std::string::npos, log.find("Plugin 1 loaded"));
  // The number counts loaded plug-ins, not subkeys: plug-in 2 is class 3.
  EXPECT_NE(std::string::npos, log.find("Plugin 2 loaded"));
  const struct {
    unsigned clsid;
    HRESULT error;
  } errors[] = {
      {4, CO_E_MODULE_NOT_FOUND},
      {5, E_ACCESSDENIED},
      {6, E_ACCESSDENIED},
      {7, CO_E_ERRORINDLL},
      {0xBAD, CLASS_E_CLASSNOTAVAILABLE},
      {0xC, REGDB_E_CLASSNOTREG},
  };
  for (const auto& e : errors) {
    char line[96];
    // For class 5 the line is "{00000005-1111-2222-3333-444455556666} (2) Error 0x80070005". The
    // cast is there because HRESULT is signed while %X takes an unsigned value.
    std::snprintf(line, sizeof line, "%s (2) Error 0x%X", WideToUtf8(Clsid(e.clsid)).c_str(),
                  static_cast<unsigned>(e.error));
    EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
  }
  // The badly named subkey would have left an error of its own had it been tried, so its absence
  // shows that the search stopped before it.
  EXPECT_EQ(std::string::npos, log.find("not a class"));

  ReleasePlugins();
  EXPECT_EQ(0, WmpPluginCount);
  EXPECT_EQ(nullptr, DummyCore);
  // Every plug-in let go of the core, was destroyed and freed exactly once; the server was unloaded.
  const std::string after = Journal();
  for (const char* tag : {"00000001", "00000003"}) {
    EXPECT_EQ(1u, Count(after, std::string("SetCore null ") + tag));
    EXPECT_EQ(1u, Count(after, std::string("Destroy ") + tag));
    EXPECT_EQ(1u, Count(after, std::string("freed ") + tag));
  }
  // The core has to be taken back before the plug-in is freed, while there is still an object to
  // receive the null.
  EXPECT_LT(after.find("SetCore null 00000001"), after.find("freed 00000001"));
  EXPECT_EQ(0, hooks_.live_objects());
  // A server agrees to unload only when none of its objects are alive, so the zero count above is
  // a precondition.
  CoFreeUnusedLibraries();  // the server answers that it can go
  EXPECT_EQ(0, CoLoadedServerCount());
}

TEST_F(SubstituteCoreTest, OnlyTheFirstTenSubkeysAreLookedAt) {
  // All eleven have a matching name and a working server, so nothing but the limit can stop the
  // last one.
  for (unsigned i = 1; i <= 11; ++i) Register(Clsid(i), u"AVRCP", plugin_);
  LoadWmpPlugins();
  EXPECT_EQ(10, WmpPluginCount);
  // Class 11 is written in hex, hence 0000000B.
  EXPECT_EQ(0u, Count(Journal(), "new 0000000B"));
}

TEST_F(SubstituteCoreTest, WithoutPluginsKeyOrMatchingPluginNoCoreIsKept) {
  LoadWmpPlugins();  // no UIPlugins key
  EXPECT_EQ(nullptr, DummyCore);
  // A missing key ends the load without this line; it is logged only when the key exists and
  // nothing in it was loaded, as the second half shows.
  EXPECT_EQ(std::string::npos, LogText().find("No Plugin loaded"));
  // LogText has just closed the log, and the second half needs it again.
  OpenLog(&LogFile, u"tarvo.log");

  Register(Clsid(1), u"Headset", plugin_);
  LoadWmpPlugins();
  EXPECT_EQ(0, WmpPluginCount);
  EXPECT_EQ(nullptr, DummyCore);
  // The name alone rules the plug-in out: no object of it was ever created.
  EXPECT_EQ(0u, Count(Journal(), "new"));
  EXPECT_NE(std::string::npos, LogText().find("No Plugin loaded"));
}

TEST_F(SubstituteCoreTest, ThePluginsButtonsBecomePlayerCommands) {
  Register(Clsid(1), u"Bluetooth AVRCP", plugin_);
  LoadWmpPlugins();
  ASSERT_EQ(1, WmpPluginCount);
  const struct {
    const char* button;
    WPARAM command;
  } rows[] = {{"play", 101},     {"pause", 101}, {"stop", 101}, {"next", 102},
              {"previous", 103}, {"ff", 108},    {"rew", 109}};
  for (const auto& row : rows) {
    EXPECT_EQ(S_OK, hooks_.press(row.button)) << row.button;
    // Comparing with a whole one-element list also catches a button that posts its command twice.
    EXPECT_EQ(std::vector<WPARAM>{row.command}, Commands()) << row.button;
  }
  // The stack's message to the plug-in's own window takes the same path.
  HWND avrcp = FindWindowW(u"MPPlugin_AVRCP_CW_ClassName", u"MPPlugin_AVRCP_CW_WindowName");
  ASSERT_NE(nullptr, avrcp);
  // 203 has the effect of the next button (102) and 204 that of previous (103). Both are posted
  // before pumping, so their order is checked as well.
  PostMessageW(avrcp, 0x8001, 203, 0);
  PostMessageW(avrcp, 0x8001, 204, 0);
  EXPECT_EQ((std::vector<WPARAM>{102, 103}), Commands());
  // Without the main window the commands go nowhere.
  ShowWindow(MainWindow, SW_HIDE);
  SetWindowTextW(MainWindow, u"Other");
  // The press still reports S_OK, so the plug-in is not told that its command was dropped.
  EXPECT_EQ(S_OK, hooks_.press("next"));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(SubstituteCoreTest, TheCoreAnswersEmptyWithItsOutputsWritten) {
  // Created through its MFC runtime class, with no plug-in involved. The test owns this object and
  // deletes it at the end.
  CDummyWMPCore* owner = static_cast<CDummyWMPCore*>(RUNTIME_CLASS(CDummyWMPCore)->CreateObject());
  IWMPCore* core = nullptr;
  ASSERT_EQ(S_OK, owner->ExternalQueryInterface(IID_IWMPCore, reinterpret_cast<void**>(&core)));
  // The three identifiers must lead to one and the same pointer; COM requires this of IUnknown so
  // that objects can be compared.
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IWMPCore}) {
    void* same = nullptr;
    EXPECT_EQ(S_OK, core->QueryInterface(*iid, &same));
    EXPECT_EQ(static_cast<void*>(core), same);
  }
  // Both calls return 0, so the count does not keep the core alive. Its life is that of the owner
  // object, and the interface pointers obtained below need no balancing Release.
  EXPECT_EQ(0u, core->AddRef());
  EXPECT_EQ(0u, core->Release());

  // Here and below the outputs start with a value the getter must replace, so one that returns
  // S_OK without writing would be caught.
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(S_OK, core->get_URL(&text));
  EXPECT_EQ(nullptr, text);
  WMPPlayState state = wmppsPlaying;
  EXPECT_EQ(S_OK, core->get_playState(&state));
  EXPECT_EQ(wmppsUndefined, state);
  IWMPSettings* settings = reinterpret_cast<IWMPSettings*>(1);
  // S_FALSE with a null pointer is what the plug-in's journal records as "settings=null/1".
  EXPECT_EQ(S_FALSE, core->get_settings(&settings));
  EXPECT_EQ(nullptr, settings);
  IWMPMedia* media = nullptr;
  EXPECT_EQ(S_OK, core->get_currentMedia(&media));
  EXPECT_EQ(static_cast<IWMPMedia*>(&DummyCurrentMedia), media);
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so either answer shows that the output
  // was written.
  VARIANT_BOOL identical = 7;
  EXPECT_EQ(S_OK, media->get_isIdentical(media, &identical));
  EXPECT_EQ(VARIANT_TRUE, identical);
  double seconds = 5;
  EXPECT_EQ(S_OK, media->get_duration(&seconds));
  EXPECT_EQ(0.0, seconds);
  IWMPPlaylist* playlist = nullptr;
  EXPECT_EQ(S_OK, core->get_currentPlaylist(&playlist));
  IWMPMedia* item0 = nullptr;
  IWMPMedia* item9 = nullptr;
  // Indexes 0 and 9 both give the same non-null item, although the playlist reports a count of 0.
  playlist->get_Item(0, &item0);
  playlist->get_Item(9, &item9);
  EXPECT_NE(nullptr, item0);
  EXPECT_EQ(item0, item9);
  // The playlist's item is a different object from the current media, so this comparison is false
  // where the media's comparison with itself was true.
  EXPECT_EQ(S_OK, item0->get_isIdentical(media, &identical));
  EXPECT_EQ(VARIANT_FALSE, identical);
  LONG count = 3;
  EXPECT_EQ(S_OK, playlist->get_count(&count));
  EXPECT_EQ(0, count);
  IWMPControls* controls = nullptr;
  EXPECT_EQ(S_OK, core->get_controls(&controls));
  void* not_there = reinterpret_cast<void*>(1);
  // A refused interface must also null the output, so that a caller who ignores the result is not
  // left with a stale pointer.
  EXPECT_EQ(E_NOINTERFACE, controls->QueryInterface(IID_IWMPMedia, &not_there));
  EXPECT_EQ(nullptr, not_there);
  IWMPMedia* current = nullptr;
  controls->get_currentItem(&current);
  EXPECT_EQ(media, current);

  // The dispatch map: names to identifiers, and Invoke of "get_controls".
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"GET_CONTROLS")};
  DISPID id = 0;
  EXPECT_EQ(S_OK, core->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id));
  EXPECT_EQ(2, id);
  names[0] = const_cast<LPOLESTR>(u"play");
  EXPECT_EQ(DISP_E_UNKNOWNNAME, core->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id));
  EXPECT_EQ(DISPID_UNKNOWN, id);
  DISPPARAMS none = {};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(S_OK, core->Invoke(2, IID_IUnknown, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
  EXPECT_EQ(VT_DISPATCH, result.vt);
  // The variant stores an IDispatch pointer, so the controls are converted to that base before the
  // addresses are compared.
  EXPECT_EQ(static_cast<IDispatch*>(controls), result.pdispVal);
  // A null result pointer is accepted for a method whose answer the caller does not want.
  EXPECT_EQ(S_OK, core->Invoke(1, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            core->Invoke(9, IID_IUnknown, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
  UINT type_infos = 5;
  EXPECT_EQ(S_OK, core->GetTypeInfoCount(&type_infos));
  EXPECT_EQ(0u, type_infos);

  // The connection point for IWMPCore.
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(S_OK, core->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)));
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(IID_IWMPCore, &point));
  IID iid{};
  point->GetConnectionInterface(&iid);
  EXPECT_TRUE(iid == IID_IWMPCore);
  // IWMPCore is the one interface asked for here that has a connection point; the events interface
  // is refused.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IWMPEvents, &point));
  // Everything obtained from the core is unusable after this, so it comes last.
  delete owner;
}

}  // namespace
