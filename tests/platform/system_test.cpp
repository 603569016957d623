// Memory status, version, error texts, time conversions and message boxes.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/code_pages.h"
#include "platform/message_box.h"
#include "support/message_box_hook.h"

namespace {

// Checks the system calls against exact struct sizes and tables of cases, where a case's fields
// give both the input and the expected result. Text calls are checked for their returned length as
// well as their text, since some count the closing null and others do not. The tests are
// independent of each other, but the message box test changes the process's environment and its
// presenter, and so has to put them back into a headless state at its end.
TEST(Memory, StatusFromTheKernel) {
  EXPECT_EQ(sizeof(MEMORYSTATUS), 32u);
  MEMORYSTATUS m = {};
  m.dwLength = 32;
  GlobalMemoryStatus(&m);
  EXPECT_EQ(m.dwLength, 32u);
  EXPECT_GT(m.dwAvailPhys, 0u);
  EXPECT_LE(m.dwAvailPhys, m.dwTotalPhys);
  EXPECT_LE(m.dwMemoryLoad, 100u);
}

TEST(Memory, MemInfoText) {
  // Values are given in kB and come out in bytes, so 4 kB is 4096. The two lines may come in
  // either order and the last needs no line end. A missing line, a missing number, a number beyond
  // 64 bits or a key that merely begins with MemTotal makes the parse fail.
  struct Case {
    const char* text;
    bool ok;
    uint64_t total, available;
  } cases[] = {
      {"MemTotal:       16318412 kB\nMemFree: 1 kB\nMemAvailable:    8000000 kB\n", true, 16318412ull * 1024,
       8000000ull * 1024},
      {"MemAvailable: 2 kB\nMemTotal: 4 kB", true, 4096, 2048},
      {"MemTotal: 4 kB\n", false, 0, 0},
      {"MemTotal: kB\nMemAvailable: 1 kB\n", false, 0, 0},
      {"MemTotal: 99999999999999999999 kB\nMemAvailable: 1 kB\n", false, 0, 0},
      {"MemTotalX: 4 kB\nMemAvailable: 1 kB\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    uint64_t total = 0, available = 0;
    EXPECT_EQ(ParseMemInfo(c.text, &total, &available), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(total, c.total);
      EXPECT_EQ(available, c.available);
    }
  }
}

TEST(Version, IsTheNewerPlatform) {
  EXPECT_EQ(sizeof(OSVERSIONINFOW), 276u);
  OSVERSIONINFOW v = {};
  // The struct's size field is still 0 here, and the call refuses it; callers must set it first.
  EXPECT_FALSE(GetVersionExW(&v));
  v.dwOSVersionInfoSize = sizeof(v);
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 2u);
  EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
}

TEST(ErrorTexts, AllocatedAndInTheCallersBuffer) {
  const DWORD flags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of this pointer.
  // The call stores a new block there, which the caller must free with LocalFree.
  WCHAR* text = nullptr;
  DWORD n =
      FormatMessageW(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, n), u"The system cannot find the file specified.");
  EXPECT_EQ(LocalFree(text), nullptr);
  // A code without a text of its own still gives a message, built from its number.
  n = FormatMessageW(flags, nullptr, 12345, 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
  EXPECT_EQ(std::u16string(text, n), u"Error 12345.");
  LocalFree(text);

  WCHAR buf[8];
  // The text has 17 characters and needs 18 places with its null, so 8 are too few. The length
  // returned on success leaves the null out.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buf, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  WCHAR big[64];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, big, 64, nullptr),
            17u);
  EXPECT_EQ(std::u16string(big), u"Access is denied.");
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"x", 0, 0, big, 64, nullptr), 0u);
}

TEST(Time, SystemTimeAndFileTime) {
  struct Case {
    SYSTEMTIME st;
    uint64_t ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2008, 2, 5, 29, 23, 59, 59, 999}, 0},
      {{2009, 6, 1, 1, 12, 34, 56, 789}, 0},
  };
  for (const Case& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // A `ticks` of 0 means that only the round trip is checked, except for 1601, where the count
    // starts and 0 is the true value.
    if (c.ticks || c.st.wYear == 1601) {
      EXPECT_EQ(t, c.ticks);
    }
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wMinute, c.st.wMinute);
    EXPECT_EQ(back.wSecond, c.st.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
  }
  // 2009 is not a leap year, so 29 February is refused, as is month 13 below.
  SYSTEMTIME bad = {2009, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  bad = {2009, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Time, FormatPictures) {
  SYSTEMTIME afternoon = {2009, 6, 1, 1, 14, 5, 9, 0};
  SYSTEMTIME midnight = {2009, 6, 1, 1, 0, 30, 0, 0};
  // A null format uses the default picture, while an empty one gives an empty text. Leaving out a
  // part also drops the separator before it: "h:mm:ss tt" without seconds and marker gives "2:05".
  // On the 12-hour clock hour 0 is shown as 12. Inside quotes a doubled quote stands for one, and
  // a missing closing quote is accepted.
  struct Case {
    const SYSTEMTIME* time;
    DWORD flags;
    const WCHAR* format;
    const WCHAR* text;
  } cases[] = {
      {&afternoon, 0, u"H':'mm", u"14:05"},
      {&afternoon, 0, nullptr, u"14:05:09"},
      {&afternoon, TIME_NOTIMEMARKER | TIME_NOSECONDS, nullptr, u"14:05"},
      {&afternoon, 0, u"hh:mm:ss tt", u"02:05:09 PM"},
      {&afternoon, TIME_NOSECONDS | TIME_NOTIMEMARKER, u"h:mm:ss tt", u"2:05"},
      {&afternoon, TIME_FORCE24HOURFORMAT, u"h.mm", u"14.05"},
      {&midnight, 0, u"h:mm t", u"12:30 A"},
      {&midnight, TIME_NOMINUTESORSECONDS, u"HH:mm:ss", u"00"},
      {&afternoon, 0, u"'it''s' H 'o''clock", u"it's 14 o'clock"},
      {&afternoon, 0, u"'unclosed", u"unclosed"},
      {&afternoon, 0, u"", u""},
  };
  for (const Case& c : cases) {
    WCHAR buf[20];
    int n = GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, c.flags, c.time, c.format, buf, 20);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::u16string(buf), c.text);
    // The returned length includes the null: "14:05" gives 6.
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(c.text).size() + 1);
  }
  WCHAR small[4];
  // A null buffer of size 0 asks only for the length needed.
  EXPECT_EQ(GetTimeFormatW(0, 0, &afternoon, u"HH:mm", nullptr, 0), 6);
  EXPECT_EQ(GetTimeFormatW(0, 0, &afternoon, u"HH:mm", small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// Counts its calls through `context` and answers IDCANCEL, which a box with only an OK button does
// not offer, so the test can tell that the answer came from here.
int Presenter(void* context, HWND, const WCHAR*, const WCHAR*, UINT) {
  ++*static_cast<int*>(context);
  return IDCANCEL;
}

TEST(MessageBoxes, HeadlessAnswersAtOnceOnStderr) {
  setenv("TARVO_HEADLESS", "1", 1);
  int presented = 0;
  SetMessageBoxPresenter(Presenter, &presented);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxW(nullptr, u"Cannot restart Tarvo", u"Tarvo", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"Sure?", u"Q", MB_YESNO), IDYES);
  // Null text and caption are accepted, and the answer is the affirmative button: IDOK here, IDYES
  // for the box before.
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Tarvo: Cannot restart Tarvo"), std::string::npos);
  EXPECT_EQ(presented, 0);

  // With a display the presenter shows the box; the test hook comes before it.
  unsetenv("TARVO_HEADLESS");
  setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OK), IDCANCEL);
  EXPECT_EQ(presented, 1);
  {
    // While this object lives, it answers the boxes with IDNO and records them, so the presenter's
    // count stays at 1.
    RecordMessageBoxes boxes(IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Save?", u"Dorvik", MB_YESNO | MB_SETFOREGROUND), IDNO);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, u"Dorvik");
    EXPECT_EQ(boxes.boxes()[0].text, u"Save?");
    EXPECT_EQ(boxes.boxes()[0].type, MB_YESNO | MB_SETFOREGROUND);
  }
  EXPECT_EQ(presented, 1);
  // The presenter holds a pointer to the local `presented`, so it must be removed before this
  // function returns; a later box would write through a dangling pointer.
  SetMessageBoxPresenter(nullptr, nullptr);
  setenv("TARVO_HEADLESS", "1", 1);
}

}  // namespace
