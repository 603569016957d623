// The program's command line, and splitting and quoting of command-line arguments.
#include <mutex>
#include <string>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// Guards the command_line pointer, which is null until the line is set or first asked for.
std::mutex line_lock;
std::u16string* command_line = nullptr;

std::u16string ProgramPart() {
  WCHAR module[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  return u"\"" + std::u16string(module, n) + u"\"";
}

}  // namespace

// Splits at white space outside quotes. A pair of quotes with nothing between them gives an empty
// argument, and an unclosed quote runs to the end of the text.
std::vector<std::u16string> SplitCommandLine(const WCHAR* text) {
  std::vector<std::u16string> args;
  if (!text) return args;
  const WCHAR* p = text;
  for (;;) {
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n') ++p;
    if (!*p) break;
    std::u16string arg;
    bool quoted = false;
    while (*p && (quoted || (*p != u' ' && *p != u'\t' && *p != u'\r' && *p != u'\n'))) {
      if (*p == u'\\') {
        size_t slashes = 0;
        while (*p == u'\\') {
          ++slashes;
          ++p;
        }
        // Backslashes are special only before a quote: each pair gives one, and an odd one left
        // over makes the quote literal. Three backslashes and a quote give one backslash and a
        // quote; after an even number the quote is left for the branch below.
        if (*p == u'"') {
          arg.append(slashes / 2, u'\\');
          if (slashes % 2) {
            arg += u'"';
            ++p;
          }
        } else {
          arg.append(slashes, u'\\');
        }
      } else if (*p == u'"') {
        // Inside quotes, a doubled quote stands for one quote.
        if (quoted && p[1] == u'"') {
          arg += u'"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        arg += *p++;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// The reverse of SplitCommandLine: what it returns is split back into the same single argument.
std::u16string QuoteArgument(const std::u16string& argument) {
  // An empty argument still needs its quotes, or it would vanish when the line is split.
  if (!argument.empty() && argument.find_first_of(u" \t\r\n\"") == std::u16string::npos) return argument;
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    if (c == u'"') {
      // Doubles the backslashes before a quote and adds one to escape it, so one backslash and a
      // quote become three backslashes and a quote.
      out.append(slashes * 2 + 1, u'\\');
    } else {
      out.append(slashes, u'\\');
    }
    slashes = 0;
    out += c;
  }
  // Backslashes at the end stand before the closing quote and must be doubled, or the last would
  // escape it.
  out.append(slashes * 2, u'\\');
  out += u'"';
  return out;
}

void SetCommandLineFromArgs(int argc, char** argv) {
  std::u16string line = ProgramPart();
  // Starts at 1 because ProgramPart supplies the full module path in place of argv[0].
  for (int i = 1; i < argc && argv; ++i) line += u" " + QuoteArgument(Utf8ToWide(argv[i] ? argv[i] : ""));
  std::lock_guard<std::mutex> g(line_lock);
  // Frees the earlier line, so pointers already returned by GetCommandLineW end here.
  delete command_line;
  command_line = new std::u16string(std::move(line));
}

const WCHAR* GetCommandLineW() {
  std::lock_guard<std::mutex> g(line_lock);
  if (!command_line) {
    // Not set by main: the arguments as the kernel knows them.
    std::u16string line = ProgramPart();
    if (FILE* f = fopen("/proc/self/cmdline", "rb")) {
      std::string all;
      char chunk[4096];
      size_t n;
      while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0 && all.size() < (1u << 20)) all.append(chunk, n);
      fclose(f);
      // Arguments are separated by zero bytes. The first is the program name, which ProgramPart
      // has already supplied.
      size_t first = all.find('\0');
      for (size_t pos = first == std::string::npos ? all.size() : first + 1; pos < all.size();) {
        size_t end = all.find('\0', pos);
        // A last argument without a closing zero runs to the end of the data. Two zeros in a row
        // give an empty argument, which is added as a quoted pair.
        if (end == std::string::npos) end = all.size();
        line += u" " + QuoteArgument(Utf8ToWide(all.substr(pos, end - pos)));
        pos = end + 1;
      }
    }
    command_line = new std::u16string(std::move(line));
  }
  return command_line->c_str();
}
