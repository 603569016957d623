// The GStreamer control: a short WAVE file played through fakesink, its play states, position,
// duration and tags, pause and resume, seeking, media errors, the dispatch-only event connection and
// the ActiveX host window that creates it.
#include "platform/media_player.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/activex_host.h"
#include "platform/automation.h"
#include "support/device_fixture.h"
#include "support/message_pump.h"
#include "support/test_audio.h"

namespace {

// Records every event it is given; connects as IWMPEvents or, with `dispatch_only`, as the dispatch
// event interface only.
class RecordingSink final : public WMPEventsIgnored, public IDispatch {
 public:
  // `dispatch_only` changes nothing but the answer for IID_IWMPEvents. With it set, a control has
  // to deliver its events through Invoke.
  explicit RecordingSink(bool dispatch_only) : dispatch_only_(dispatch_only) {}
  std::vector<LONG> states;
  int errors = 0;
  std::vector<DISPID> invoked;
  DWORD thread = 0;
  bool other_thread = false;

  // The class inherits IUnknown twice, so each branch casts to the base whose method table the
  // caller will use. IUnknown is answered with the IWMPEvents side in both modes, which keeps the
  // object's COM identity stable. The dispatch event interface adds no methods of its own to
  // IDispatch, so both IIDs share one pointer.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || (!dispatch_only_ && iid == IID_IWMPEvents)) {
      *object = static_cast<IWMPEvents*>(this);
    } else if (iid == IID_IDispatch || iid == DIID__WMPOCXEvents) {
      *object = static_cast<IDispatch*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // The count is kept only to be read by the tests and never deletes the object, because the sinks
  // are members of the fixture. It starts at 1, so 1 means that nobody else holds the sink.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Fills the same `states` and `errors` as the direct methods, so one set of checks serves both
  // kinds of connection. A state change is taken only with exactly one VT_I4 argument; in any
  // other shape its id still lands in `invoked` but `states` stays as it was.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    Note();
    invoked.push_back(id);
    if (id == DISPID_WMPCOREEVENT_PLAYSTATECHANGE && params && params->cArgs == 1 &&
        params->rgvarg[0].vt == VT_I4)
      states.push_back(params->rgvarg[0].lVal);
    if (id == DISPID_WMPCOREEVENT_MEDIAERROR) ++errors;
    return S_OK;
  }

  HRESULT PlayStateChange(LONG state) override {
    Note();
    states.push_back(state);
    return S_OK;
  }
  // The error is counted before the item is looked at, so a null `media` or one without IWMPMedia
  // still counts and leaves the earlier `error_url` in place. The string and the queried reference
  // belong to the sink here and are given back.
  HRESULT MediaError(IDispatch* media) override {
    Note();
    ++errors;
    IWMPMedia* item = nullptr;
    if (media && SUCCEEDED(media->QueryInterface(IID_IWMPMedia, reinterpret_cast<void**>(&item)))) {
      BSTR url = nullptr;
      item->get_sourceURL(&url);
      error_url = url ? std::u16string(url) : u"";
      SysFreeString(url);
      item->Release();
    }
    return S_OK;
  }
  std::u16string error_url;

 private:
  // `other_thread` is never set back, so a single event delivered on a wrong thread remains
  // visible to a check at the end of the test.
  void Note() {
    if (std::this_thread::get_id() != owner_) other_thread = true;
  }
  bool dispatch_only_;
  // Taken when the sink is constructed; for the fixture's members that is the thread that runs the
  // test body and pumps its messages.
  std::thread::id owner_ = std::this_thread::get_id();
};

// Pumps this thread's messages until `done` holds; false after `seconds` (generous: the machine may
// be loaded).
bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition is tested before the clock, so one that already holds returns true without
  // pumping, and one met during the last pump still counts even if the deadline has passed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PumpUntilIdle();
    // Leaves the processor to the pipeline's threads between passes instead of spinning on an
    // empty queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool Contains(const std::vector<LONG>& states, LONG state) {
  for (LONG s : states)
    if (s == state) return true;
  return false;
}

// True when `wanted` appears in `states` in this order (other states may come between).
bool InOrder(const std::vector<LONG>& states, const std::vector<LONG>& wanted) {
  // `next` counts the wanted states matched so far. For wanted {Playing, MediaEnded, Stopped} and
  // states {Transitioning, Playing, MediaEnded, Stopped} it stays 0 at the first, then goes 1, 2,
  // 3 and equals the size. A Stopped that comes before Playing is passed over and does not count.
  size_t next = 0;
  for (LONG s : states)
    if (next < wanted.size() && s == wanted[next]) ++next;
  return next == wanted.size();
}

// Gives each test a fresh control with its three interfaces, and room for one event connection.
// The pointers start as null, so TearDown can also clean up after a SetUp that ended early.
class MediaPlayerTest : public DeviceTest {
 protected:
  void SetUp() override {
    // Has to come before the creation, which fails for an unusable sink. `sync=true` makes
    // fakesink follow the clock, so a one-second file takes about a second; without it the data
    // would rush through and the checks on position and pause would mean nothing.
    setenv("TARVO_AUDIO_SINK", "fakesink sync=true", 1);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, CreateMediaPlayerControl(nullptr, &unknown));
    ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IWMPPlayer, reinterpret_cast<void**>(&player)));
    unknown->Release();
    ASSERT_EQ(S_OK, player->get_controls(&controls));
    ASSERT_EQ(S_OK, player->get_settings(&settings));
    // With autoStart off, a test can load a file, connect or seek first and choose itself when
    // play begins.
    settings->put_autoStart(VARIANT_FALSE);
  }
  void TearDown() override {
    // The connection is ended first, so the control lets go of the sink before its own references
    // are dropped.
    if (point) {
      point->Unadvise(cookie);
      point->Release();
    }
    if (settings) settings->Release();
    if (controls) controls->Release();
    if (player) player->Release();
  }

  // Stores the connection in `point` and `cookie`, which hold just one. A second call in the same
  // test would overwrite the first, and TearDown could no longer end it.
  void Connect(RecordingSink* sink, const IID& iid) {
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(S_OK,
              player->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)));
    ASSERT_EQ(S_OK, container->FindConnectionPoint(iid, &point));
    container->Release();
    // The cast is needed because a plain conversion to IUnknown would be ambiguous between the two
    // bases. It does not choose how events arrive: that follows from `iid` and the sink's
    // QueryInterface.
    ASSERT_EQ(S_OK, point->Advise(static_cast<IWMPEvents*>(sink), &cookie));
    EXPECT_NE(0u, cookie);
  }

  // Writes a WAVE file into the scratch folder and hands its device path to the control.
  HRESULT Load(const std::string& name, double seconds, const std::string& title = "") {
    const std::string path = device.scratch() + "/" + name;
    // The title decides all three tags: without one, artist and album are left empty too.
    WriteWholeFile(
        path, WaveFileBytes(seconds, title, title.empty() ? "" : "The Band", title.empty() ? "" : "Live"));
    return LoadPath(path);
  }
  HRESULT LoadPath(const std::string& path) {
    BSTR url = SysAllocString(DevicePath(path).c_str());
    const HRESULT result = player->put_URL(url);
    SysFreeString(url);
    return result;
  }
  double Position() {
    // Starts at -1, so a call that writes nothing cannot pass for a valid position.
    double seconds = -1;
    EXPECT_EQ(S_OK, controls->get_currentPosition(&seconds));
    return seconds;
  }
  // A null value and an empty one both come back as empty text, but the call itself must return
  // S_OK even for an unknown attribute.
  std::u16string Info(IWMPMedia* media, const char16_t* name) {
    BSTR key = SysAllocString(name);
    BSTR value = nullptr;
    EXPECT_EQ(S_OK, media->getItemInfo(key, &value));
    std::u16string text = value ? std::u16string(value, SysStringLen(value)) : u"";
    SysFreeString(value);
    SysFreeString(key);
    return text;
  }

  // Declared first: the sinks outlive the connections that TearDown ends.
  RecordingSink sink{false};
  RecordingSink dispatch_sink{true};
  IWMPPlayer* player = nullptr;
  IWMPControls* controls = nullptr;
  IWMPSettings* settings = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
};

TEST_F(MediaPlayerTest, WaveFilePlaysToItsEndWithStatesPositionDurationAndTags) {
  Connect(&sink, IID_IWMPEvents);
  ASSERT_EQ(S_OK, Load("song.wav", 1.0, "First Song"));
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsPlaying); }));

  double position = Position();
  EXPECT_GE(position, 0.0);
  EXPECT_LE(position, 1.05);
  IWMPPlaylist* playlist = nullptr;
  ASSERT_EQ(S_OK, player->get_currentPlaylist(&playlist));
  LONG count = 0;
  EXPECT_EQ(S_OK, playlist->get_count(&count));
  EXPECT_EQ(1, count);
  IWMPMedia* media = nullptr;
  ASSERT_EQ(S_OK, playlist->get_Item(0, &media));
  // The item has its own reference and stays usable after the list is released.
  playlist->Release();
  double duration = 0;
  EXPECT_EQ(S_OK, media->get_duration(&duration));
  EXPECT_NEAR(1.0, duration, 0.05);
  EXPECT_EQ(u"First Song", Info(media, u"Title"));
  EXPECT_EQ(u"The Band", Info(media, u"Artist"));
  EXPECT_EQ(u"Live", Info(media, u"Album"));
  EXPECT_EQ(u"", Info(media, u"NoSuchAttribute"));
  media->Release();

  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_TRUE(InOrder(sink.states,
                      {wmppsTransitioning, wmppsBuffering, wmppsPlaying, wmppsMediaEnded, wmppsStopped}));
  WMPPlayState state = wmppsUndefined;
  EXPECT_EQ(S_OK, player->get_playState(&state));
  EXPECT_EQ(wmppsStopped, state);
  // Compared exactly: after the end the position must be back at the start, not resting near 1.0.
  EXPECT_EQ(0.0, Position());
  EXPECT_EQ(0, sink.errors);
  EXPECT_FALSE(sink.other_thread);

  // Played again from the start after its end.
  sink.states.clear();
  // Needs no new URL. `states` was emptied first, since the Stopped of the first run would
  // otherwise end the next wait at once.
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_TRUE(InOrder(sink.states, {wmppsPlaying, wmppsMediaEnded, wmppsStopped}));
}

TEST_F(MediaPlayerTest, PauseHoldsThePositionAndPlayResumesFromIt) {
  Connect(&sink, IID_IWMPEvents);
  ASSERT_EQ(S_OK, Load("long.wav", 6.0));
  ASSERT_EQ(S_OK, controls->play());
  // Waiting past 0.2 s puts the pause inside the stream, so the held position differs from the
  // start.
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsPlaying) && Position() > 0.2; }));
  ASSERT_EQ(S_OK, controls->pause());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsPaused); }));
  const double held = Position();
  // Playback that went on would move about 0.3 s in this time, far beyond the 0.02 allowed below.
  PumpFor(300);
  EXPECT_NEAR(held, Position(), 0.02);
  EXPECT_LT(held, 5.5);

  // A seek while paused moves the position without playing.
  ASSERT_EQ(S_OK, controls->put_currentPosition(5.0));
  // The seek may complete after the call returns, so the position is polled; 4.9 leaves 0.1 s for
  // where it lands.
  ASSERT_TRUE(PumpUntil([&] { return Position() > 4.9; }));
  WMPPlayState state = wmppsUndefined;
  player->get_playState(&state);
  EXPECT_EQ(wmppsPaused, state);

  sink.states.clear();
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsPlaying); }));
  // From 5.0 in a 6-second file about one second is left to play.
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_TRUE(InOrder(sink.states, {wmppsPlaying, wmppsMediaEnded, wmppsStopped}));
}

TEST_F(MediaPlayerTest, StopReportsStoppedAndAPositionGivenBeforePlayingIsKept) {
  Connect(&sink, IID_IWMPEvents);
  // Twenty seconds keep the file from ending by itself before stop(), even on a slow machine; the
  // check for no MediaEnded depends on that.
  ASSERT_EQ(S_OK, Load("song.wav", 20.0));
  ASSERT_EQ(S_OK, controls->put_currentPosition(2.5));
  EXPECT_DOUBLE_EQ(2.5, Position());
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsPlaying); }));
  EXPECT_GE(Position(), 2.4);
  ASSERT_EQ(S_OK, controls->stop());
  // Read without pumping: the state must be Stopped as soon as stop() returns, while the event may
  // come later with the messages.
  WMPPlayState state = wmppsUndefined;
  player->get_playState(&state);
  EXPECT_EQ(wmppsStopped, state);
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_FALSE(Contains(sink.states, wmppsMediaEnded));
  EXPECT_EQ(0.0, Position());
}

TEST_F(MediaPlayerTest, MissingOrDamagedFileGivesAMediaError) {
  Connect(&sink, IID_IWMPEvents);
  const std::string missing = device.scratch() + "/missing.wav";
  // A missing file does not fail put_URL; the failure is reported later as an event.
  ASSERT_EQ(S_OK, LoadPath(missing));
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return sink.errors > 0; }));
  EXPECT_EQ(DevicePath(missing), sink.error_url);
  EXPECT_FALSE(Contains(sink.states, wmppsPlaying));
  // Playing the same missing file again fails again, with one error each time.
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return sink.errors > 1; }));
  // One more pass lets a duplicate report arrive before the exact count is checked.
  PumpUntilIdle();
  EXPECT_EQ(2, sink.errors);

  WriteWholeFile(device.scratch() + "/junk.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  sink.errors = 0;
  ASSERT_EQ(S_OK, LoadPath(device.scratch() + "/junk.wav"));
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return sink.errors > 0; }));

  // The control still plays a good file afterwards.
  sink.states.clear();
  ASSERT_EQ(S_OK, Load("good.wav", 0.5));
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_TRUE(Contains(sink.states, wmppsPlaying));
}

TEST_F(MediaPlayerTest, DispatchOnlySinkHearsThroughInvoke) {
  Connect(&dispatch_sink, DIID__WMPOCXEvents);
  ASSERT_EQ(S_OK, Load("song.wav", 0.5));
  ASSERT_EQ(S_OK, controls->play());
  ASSERT_TRUE(PumpUntil([&] { return Contains(dispatch_sink.states, wmppsStopped); }));
  EXPECT_TRUE(InOrder(dispatch_sink.states, {wmppsPlaying, wmppsMediaEnded, wmppsStopped}));

  // There is no play() here and autoStart is off, so the URL alone has to bring the error.
  ASSERT_EQ(S_OK, LoadPath(device.scratch() + "/missing.wav"));
  ASSERT_TRUE(PumpUntil([&] { return dispatch_sink.errors > 0; }));
  EXPECT_EQ(DISPID_WMPCOREEVENT_MEDIAERROR, dispatch_sink.invoked.back());
}

TEST_F(MediaPlayerTest, SinkThatLacksTheInterfaceIsRefusedAndUnadviseStopsEvents) {
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(S_OK,
            player->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)));
  IConnectionPoint* events = nullptr;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(IID_IWMPEvents, &events));
  IConnectionPoint* other = nullptr;
  EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IWMPControls, &other));
  EXPECT_EQ(nullptr, other);
  container->Release();
  // Starts at a value other than 0, so the check shows that a refused Advise clears the cookie.
  DWORD refused = 7;
  EXPECT_EQ(CONNECT_E_CANNOTCONNECT, events->Advise(static_cast<IWMPEvents*>(&dispatch_sink), &refused));
  EXPECT_EQ(0u, refused);

  DWORD id = 0;
  ASSERT_EQ(S_OK, events->Advise(static_cast<IWMPEvents*>(&sink), &id));
  // One reference is the sink's own and one the connection's; a third would mean that Advise
  // leaked what it had queried.
  EXPECT_EQ(2u, sink.refs);
  EXPECT_EQ(S_OK, events->Unadvise(id));
  // A used cookie is refused without a second Release, so the count below is 1 and not 0.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, events->Unadvise(id));
  EXPECT_EQ(1u, sink.refs);
  events->Release();
  ASSERT_EQ(S_OK, Load("song.wav", 0.3));
  ASSERT_EQ(S_OK, controls->play());
  PumpFor(300);
  EXPECT_TRUE(sink.states.empty());
}

TEST_F(MediaPlayerTest, SettingsKeepTheirValuesAndVolumeIsClamped) {
  // Volume is held to 0 through 100: -5 becomes 0 and 250 becomes 100, while the two limits are
  // kept as given.
  struct Case {
    LONG put, expected;
  } cases[] = {{40, 40}, {-5, 0}, {250, 100}, {100, 100}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(S_OK, settings->put_volume(c.put));
    LONG volume = -1;
    EXPECT_EQ(S_OK, settings->get_volume(&volume));
    EXPECT_EQ(c.expected, volume) << c.put;
  }
  VARIANT_BOOL flag = VARIANT_TRUE;
  settings->get_autoStart(&flag);
  EXPECT_EQ(VARIANT_FALSE, flag);
  settings->put_enableErrorDialogs(VARIANT_FALSE);
  settings->get_enableErrorDialogs(&flag);
  EXPECT_EQ(VARIANT_FALSE, flag);
  settings->put_mute(VARIANT_TRUE);
  settings->get_mute(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(E_POINTER, settings->get_volume(nullptr));

  BSTR version = nullptr;
  ASSERT_EQ(S_OK, player->get_versionInfo(&version));
  EXPECT_GT(SysStringLen(version), 0u);
  SysFreeString(version);

  // Addresses pass through as given; no item before a URL.
  IWMPMedia* media = reinterpret_cast<IWMPMedia*>(1);
  // S_FALSE passes SUCCEEDED, so a caller has to check the pointer as well. The made-up address it
  // starts with shows that the call sets it to null.
  EXPECT_EQ(S_FALSE, player->get_currentMedia(&media));
  EXPECT_EQ(nullptr, media);
  BSTR address = SysAllocString(u"https://example.invalid/stream.mp3");
  EXPECT_EQ(S_OK, player->put_URL(address));
  BSTR back = nullptr;
  player->get_URL(&back);
  EXPECT_EQ(std::u16string(address), std::u16string(back));
  SysFreeString(back);
  SysFreeString(address);
  player->close();
}

TEST_F(MediaPlayerTest, UnknownAudioOutputFailsTheCreation) {
  // SetUp has already created a control with a good sink, so this failure shows that the variable
  // is read at each creation. The next test's SetUp overwrites it.
  setenv("TARVO_AUDIO_SINK", "no-such-audio-element", 1);
  IUnknown* other = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(E_FAIL, CreateMediaPlayerControl(nullptr, &other));
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(E_POINTER, CreateMediaPlayerControl(nullptr, nullptr));
}

TEST_F(MediaPlayerTest, HostWindowCreatesTheControlForItsClassIdentity) {
  ASSERT_TRUE(AtlAxWinInit());
  EXPECT_TRUE(AtlAxWinInit());
  // The window text names the class to create. An identity the host does not know makes the window
  // creation itself fail.
  HWND parent = CreateWindowExW(0, ACTIVEX_HOST_CLASS, u"{00000000-0000-0000-0000-000000000001}", 0, 0, 0, 0,
                                0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, parent);

  HWND host = CreateWindowExW(0, ACTIVEX_HOST_CLASS, u"{6bf52a52-394a-11d3-b153-00c04f79faa6}", WS_DISABLED,
                              0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, host);
  IUnknown* control = nullptr;
  ASSERT_EQ(S_OK, AtlAxGetControl(host, &control));
  IWMPPlayer* hosted = nullptr;
  ASSERT_EQ(S_OK, control->QueryInterface(IID_IWMPPlayer, reinterpret_cast<void**>(&hosted)));
  control->Release();
  IConnectionPointContainer* container = nullptr;
  hosted->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* events = nullptr;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(IID_IWMPEvents, &events));
  container->Release();
  DWORD id = 0;
  // This control is separate from the fixture's `player`, so TearDown does not end this
  // connection; the test does so itself below.
  ASSERT_EQ(S_OK, events->Advise(static_cast<IWMPEvents*>(&sink), &id));
  const std::string path = device.scratch() + "/hosted.wav";
  WriteWholeFile(path, WaveFileBytes(0.3));
  BSTR url = SysAllocString(DevicePath(path).c_str());
  ASSERT_EQ(S_OK, hosted->put_URL(url));  // autoStart is on by default
  SysFreeString(url);
  ASSERT_TRUE(PumpUntil([&] { return Contains(sink.states, wmppsStopped); }));
  EXPECT_TRUE(Contains(sink.states, wmppsPlaying));
  events->Unadvise(id);
  events->Release();
  hosted->Release();

  // The window holds the last reference: destroying it frees the control.
  EXPECT_TRUE(DestroyWindow(host));
  EXPECT_EQ(E_FAIL, AtlAxGetControl(host, &control));
  HWND plain =
      CreateWindowExW(0, u"TarvoMediaEvents", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // An existing window that hosts no control gives the same E_FAIL as the destroyed one above.
  EXPECT_EQ(E_FAIL, AtlAxGetControl(plain, &control));
  if (plain) DestroyWindow(plain);
  // The null result pointer is reported ahead of the destroyed window, which would give E_FAIL.
  EXPECT_EQ(E_POINTER, AtlAxGetControl(host, nullptr));
}

}  // namespace
