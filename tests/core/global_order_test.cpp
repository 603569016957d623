// The player's global objects are built in one fixed order before the program starts and destroyed in
// exactly the reverse order at exit (shown by a program over the player's library that reports both).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "gfx/brush.h"
#include "screens/skin.h"
#include "screens/status_bar.h"
#include "screens/views.h"
#include "support/device_fixture.h"

extern char** environ;

namespace {

class GlobalOrderTest : public DeviceTest {};

TEST_F(GlobalOrderTest, BuiltInTheirOrderAndDestroyedInReverse) {
  const std::string out = device.scratch() + "/steps.txt";
  char program[] = TARVO_GLOBAL_ORDER_PROBE;
  char* argv[] = {program, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::istringstream numbers(ReadWholeFile(out));
  std::vector<int> steps;
  for (int n; numbers >> n;) steps.push_back(n);
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(steps.size() % 2, 0u);
  const std::vector<int> built(steps.begin(), steps.begin() + steps.size() / 2);
  std::vector<int> destroyed(steps.begin() + steps.size() / 2, steps.end());

  // The steps that build objects, in their order: hi-res shift, lists, album records, metrics, display,
  // pictures, brushes, more pictures, tab buttons, the controls' release, the log, list views, headers,
  // menu, about page, module, the substitute media and the substitute core's factory.
  const std::vector<int> expected = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  ASSERT_GE(built.size(), expected.size());
  EXPECT_EQ(std::vector<int>(built.begin(), built.begin() + expected.size()), expected);
  EXPECT_TRUE(std::is_sorted(built.begin(), built.end()));
  for (int& step : destroyed) step = -step;
  std::reverse(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, built);
}

TEST_F(GlobalOrderTest, PicturesStartEmptyAndBrushesAreBrushes) {
  for (const GfxImage* image : {&StatusIcons, &HeaderHintImage, &CoverReflection, &OperatorText.image}) {
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_EQ(image->width, 0);
  }
  for (const GfxBrush* brush : {&BlackBrush, &BlueBrush, &StatusBrush}) {
    EXPECT_EQ(brush->kind, GFX_BRUSH);
    EXPECT_EQ(brush->colour, 0);
  }
  // At test time every step has been built and none destroyed.
  EXPECT_GE(GlobalSteps.count, 16);
  EXPECT_TRUE(
      std::all_of(GlobalSteps.steps, GlobalSteps.steps + GlobalSteps.count, [](int8_t s) { return s > 0; }));
}

}  // namespace
