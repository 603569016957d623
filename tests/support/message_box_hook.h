// Test hook for message boxes: while a RecordMessageBoxes lives, every MessageBoxW is recorded and
// answered with the chosen button instead of being shown.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"

struct RecordedMessageBox {
  std::u16string caption;
  std::u16string text;
  UINT type;
  HWND owner;
};

class RecordMessageBoxes {
 public:
  // `answer` 0 gives each box the answer a headless box would give.
  explicit RecordMessageBoxes(int answer = 0);
  ~RecordMessageBoxes();
  RecordMessageBoxes(const RecordMessageBoxes&) = delete;
  RecordMessageBoxes& operator=(const RecordMessageBoxes&) = delete;

  void set_answer(int answer);
  // A copy of the boxes shown so far, in order.
  std::vector<RecordedMessageBox> boxes() const;

 private:
  static int Handle(void* context, HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);
  mutable std::mutex lock_;
  int answer_;
  std::vector<RecordedMessageBox> boxes_;
};
