// GetTimeFormatW: the time of day through a format picture.
#include <string>

#include "platform/clock.h"
#include "platform/system.h"

namespace {

// Writes at most the last two digits: 7 gives "7", or "07" with two_digits.
void Number(std::u16string* out, int value, bool two_digits) {
  if (two_digits || value >= 10) *out += static_cast<char16_t>(u'0' + value / 10 % 10);
  *out += static_cast<char16_t>(u'0' + value % 10);
}

}  // namespace

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, const WCHAR* format, WCHAR* buffer, int size) {
  SYSTEMTIME now;
  if (!time) {
    GetLocalTime(&now);
    time = &now;
  }
  // A null buffer is accepted only with size 0, which asks for the needed length.
  if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || size < 0 || (size > 0 && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!format) format = u"H:mm:ss";
  // Leaving out the minutes leaves out the seconds too.
  const bool no_seconds = flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS);
  const bool no_minutes = flags & TIME_NOMINUTESORSECONDS;
  std::u16string out;
  // Literal text since the last picture element: dropped when the next element is dropped, so that
  // "H:mm:ss" without seconds gives "H:mm" and not "H:mm:".
  std::u16string pending;
  for (const WCHAR* p = format; *p;) {
    WCHAR c = *p;
    if (c == u'\'') {
      ++p;
      // Inside quotes a doubled quote stands for one, so "h 'o''clock'" at three gives "3
      // o'clock". An unclosed quote runs to the end of the picture. Quoted text is pending like
      // other literals and can be dropped with the next element.
      while (*p) {
        if (*p == u'\'' && p[1] == u'\'') {
          pending += u'\'';
          p += 2;
        } else if (*p == u'\'') {
          ++p;
          break;
        } else {
          pending += *p++;
        }
      }
      continue;
    }
    if (c != u'h' && c != u'H' && c != u'm' && c != u's' && c != u't') {
      pending += c;
      ++p;
      continue;
    }
    size_t run = 0;
    while (p[run] == c) ++run;
    p += run;
    bool two = run >= 2;
    bool dropped =
        (c == u's' && no_seconds) || (c == u'm' && no_minutes) || (c == u't' && (flags & TIME_NOTIMEMARKER));
    if (dropped) {
      // With TIME_NOSECONDS, "H:mm:ss tt" at 14:05 loses the second colon together with the
      // seconds. The space before tt comes later and stays, which gives "14:05 PM".
      pending.clear();
      continue;
    }
    out += pending;
    pending.clear();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = time->wHour % 12 == 0 ? 12 : time->wHour % 12;
    switch (c) {
      case u'h':
        Number(&out, (flags & TIME_FORCE24HOURFORMAT) ? time->wHour : hour12, two);
        break;
      case u'H':
        Number(&out, time->wHour, two);
        break;
      case u'm':
        Number(&out, time->wMinute, two);
        break;
      case u's':
        Number(&out, time->wSecond, two);
        break;
      case u't':
        out += time->wHour < 12 ? u'A' : u'P';
        if (two) out += u'M';
        break;
    }
  }
  // Literals after the last element have no later element to drop them, so they are written.
  out += pending;
  // The count includes the closing zero, both in the length query and after a successful copy.
  int needed = static_cast<int>(out.size()) + 1;
  if (size == 0) return needed;
  if (needed > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  out.copy(buffer, out.size());
  buffer[out.size()] = 0;
  return needed;
}
