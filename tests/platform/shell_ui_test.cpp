// The cursors.
#include "platform/shell_ui.h"

#include "support/device_fixture.h"

namespace {

// Checks that the wait cursor loads, that id 1 gives null, and that SetCursor returns the cursor
// set before it.
TEST(Cursors, TheCursorSetIsKept) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(static_cast<uintptr_t>(1))), nullptr);
  SetCursor(wait);
  EXPECT_EQ(SetCursor(LoadCursorW(nullptr, IDC_ARROW)), wait);
}

}  // namespace
