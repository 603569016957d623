// tarvo-device call: the simulated phone's calls. Each change is appended to the telephony events that
// every process with an open line follows (see platform/telephony.h).
//   call incoming [NUMBER]   a voice call is offered; prints its id
//   call outgoing [NUMBER]   a voice call is dialled; prints its id
//   call data                a data call is dialled; prints its id
//   call answer [ID]         the call (default: the latest one not ended) connects
//   call hangup [ID]         the call (default: the latest one not ended) is disconnected
// The open calls are "Calls" (ids separated by spaces) under the same key.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "device_commands.h"
#include "platform/code_pages.h"
#include "platform/registry.h"
#include "platform/telephony.h"

namespace {

int CallUsage(const char* why) {
  std::fprintf(stderr, "tarvo-device call: %s\n", why);
  std::fprintf(
      stderr,
      "usage: tarvo-device call incoming [NUMBER] | outgoing [NUMBER] | data | answer [ID] | hangup [ID]\n");
  return 2;
}

DWORD ReadDword(const WCHAR* name) {
  DWORD v = 0;
  RegistryGetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, name, &v);
  return v;
}

std::vector<unsigned> OpenCalls() {
  WCHAR text[512] = {};
  RegistryGetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Calls", text, 512);
  std::istringstream in(WideToUtf8(text));
  std::vector<unsigned> ids;
  unsigned id;
  while (in >> id) ids.push_back(id);
  return ids;
}

bool WriteOpenCalls(const std::vector<unsigned>& ids) {
  std::string text;
  for (unsigned id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return SUCCEEDED(
      RegistrySetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Calls", Utf8ToWide(text).c_str()));
}

// Appends one event; "Sequence" is written last so watchers see the whole event.
bool AddEvent(unsigned id, DWORD state, DWORD media, const std::string& number) {
  const DWORD n = ReadDword(u"Sequence") + 1;
  char text[128];
  std::snprintf(text, sizeof text, "%u %x %x %s", id, state, media, number.c_str());
  const std::u16string name = u"Event" + Utf8ToWide(std::to_string(n));
  return SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, name.c_str(),
                                     Utf8ToWide(text).c_str())) &&
         SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"Sequence", n));
}

// The number as given: digits, '+', '*', '#' only, at most 32.
bool ValidNumber(const char* text) {
  if (std::strlen(text) > 32) return false;
  for (const char* c = text; *c; ++c)
    if (!std::strchr("0123456789+*#", *c)) return false;
  return true;
}

}  // namespace

int RunCallCommand(int argc, char** argv) {
  if (argc < 1) return CallUsage("what happens is needed");
  const std::string what = argv[0];
  std::vector<unsigned> calls = OpenCalls();
  if (what == "incoming" || what == "outgoing" || what == "data") {
    const std::string number = argc > 1 ? argv[1] : "";
    if (!ValidNumber(number.c_str())) return CallUsage("a number is digits, +, * and # (at most 32)");
    const unsigned id = ReadDword(u"NextCall") + 1;
    const DWORD state = what == "incoming" ? LINECALLSTATE_OFFERING : LINECALLSTATE_DIALING;
    const DWORD media = what == "data" ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE;
    calls.push_back(id);
    if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, u"NextCall", id)) ||
        !WriteOpenCalls(calls) || !AddEvent(id, state, media, number))
      return 3;
    std::printf("%u\n", id);
    return 0;
  }
  if (what != "answer" && what != "hangup") return CallUsage("unknown call event");
  unsigned id = calls.empty() ? 0 : calls.back();
  if (argc > 1) id = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  bool open = false;
  for (unsigned c : calls) open |= c == id;
  if (!open) {
    std::fprintf(stderr, "tarvo-device call: no open call%s\n", argc > 1 ? " with that id" : "");
    return 1;
  }
  // The media mode of the call's first event is kept.
  DWORD media = LINEMEDIAMODE_INTERACTIVEVOICE;
  for (DWORD n = ReadDword(u"Sequence"); n > 0; --n) {
    WCHAR text[128] = {};
    const std::u16string name = u"Event" + Utf8ToWide(std::to_string(n));
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, TELEPHONY_STATE_KEY, name.c_str(), text, 128))) continue;
    unsigned event_id = 0, state = 0, event_media = 0;
    if (std::sscanf(WideToUtf8(text).c_str(), "%u %x %x", &event_id, &state, &event_media) == 3 &&
        event_id == id) {
      media = event_media;
      if (state == LINECALLSTATE_OFFERING || state == LINECALLSTATE_DIALING) break;
    }
  }
  if (what == "hangup") {
    std::erase(calls, id);
    if (!WriteOpenCalls(calls)) return 3;
  }
  return AddEvent(id, what == "answer" ? LINECALLSTATE_CONNECTED : LINECALLSTATE_DISCONNECTED, media, "") ? 0
                                                                                                          : 3;
}
