// The message box test hook.
#include "support/message_box_hook.h"

// Handle is static, so the object travels as the hook's context. It must stay at this address
// until the destructor takes the hook away.
RecordMessageBoxes::RecordMessageBoxes(int answer) : answer_(answer) { SetMessageBoxHook(&Handle, this); }

RecordMessageBoxes::~RecordMessageBoxes() { SetMessageBoxHook(nullptr, nullptr); }

void RecordMessageBoxes::set_answer(int answer) {
  std::lock_guard<std::mutex> g(lock_);
  answer_ = answer;
}

std::vector<RecordedMessageBox> RecordMessageBoxes::boxes() const {
  std::lock_guard<std::mutex> g(lock_);
  return boxes_;
}

int RecordMessageBoxes::Handle(void* context, HWND owner, const WCHAR* text, const WCHAR* caption,
                               UINT type) {
  auto* self = static_cast<RecordMessageBoxes*>(context);
  // The lock covers both the list and the answer, which set_answer can change from another thread.
  std::lock_guard<std::mutex> g(self->lock_);
  self->boxes_.push_back({caption, text, type, owner});
  return self->answer_ ? self->answer_ : HeadlessMessageBoxAnswer(type);
}
