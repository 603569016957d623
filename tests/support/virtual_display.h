// Test harness: a virtual X server of the test's own (Xvfb on a free display number), so that a
// program can run in a real window; stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts the server; false, with the reason in `why`, when Xvfb is not installed or does not start.
  bool Start(std::string* why);
  // The display's name (":N"), empty before a start.
  const std::string& name() const { return name_; }
  // The display's windows as xwininfo prints their tree (each name in quotes); empty when xwininfo
  // is not installed.
  std::string WindowTree() const;

 private:
  pid_t server_ = -1;
  std::string name_;
};

// The full path of a program on PATH, empty when there is none.
std::string FindOnPath(const char* name);
