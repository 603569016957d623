// Power requirements on the simulated device's drivers: held, published in the registry for other
// programs, released; unknown devices and handles refused.
#include "platform/power.h"

#include "platform/registry.h"
#include "support/device_fixture.h"

namespace {

class PowerTest : public DeviceTest {};

// Reads the value straight from the registry, the way another program would see it. False means
// that the value could not be read, which the test below expects once nothing is held.
bool Published(DWORD* state) {
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, POWER_REQUIREMENTS_KEY, u"WAV1:", state));
}

TEST_F(PowerTest, RequirementsArePublishedWhileHeld) {
  CEDEVICE_POWER_STATE state = PwrDeviceUnspecified;
  EXPECT_EQ(ERROR_SUCCESS, GetDevicePower(u"WAV1:", POWER_NAME | POWER_FORCE, &state));
  EXPECT_EQ(D0, state);
  HANDLE a = SetPowerRequirement(u"WAV1:", D2, POWER_NAME, nullptr, 0);
  // The name in lower case means the same device, so both requirements count for WAV1:. States are
  // ordered by number: D0 is 0 and is stronger than D2.
  HANDLE b = SetPowerRequirement(u"wav1:", D0, POWER_NAME, nullptr, 0);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(2, PowerRequirementsHeld(u"WAV1:"));
  // 99 is not a power state, so a call that succeeds without writing would show.
  DWORD published = 99;
  ASSERT_TRUE(Published(&published));
  EXPECT_EQ(0u, published);  // the strongest requirement
  // The stronger one goes first. The published value has to fall back to the remaining D2 instead
  // of disappearing.
  EXPECT_EQ(ERROR_SUCCESS, ReleasePowerRequirement(b));
  ASSERT_TRUE(Published(&published));
  EXPECT_EQ(2u, published);
  EXPECT_EQ(ERROR_SUCCESS, ReleasePowerRequirement(a));
  EXPECT_FALSE(Published(&published));
  EXPECT_EQ(0, PowerRequirementsHeld(u"WAV1:"));
  EXPECT_EQ(ERROR_INVALID_HANDLE, ReleasePowerRequirement(a));  // released once only
}

TEST_F(PowerTest, UnknownDevicesAndStatesAreRefused) {
  // Starts as D4 to show that a refused query leaves the caller's variable alone.
  CEDEVICE_POWER_STATE state = D4;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDevicePower(u"XYZ1:", POWER_NAME, &state));
  EXPECT_EQ(D4, state);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, GetDevicePower(nullptr, POWER_NAME, &state));
  EXPECT_EQ(nullptr, SetPowerRequirement(u"XYZ1:", D0, 0, nullptr, 0));
  EXPECT_EQ(nullptr, SetPowerRequirement(u"WAV1:", static_cast<CEDEVICE_POWER_STATE>(7), 0, nullptr, 0));
  EXPECT_EQ(ERROR_INVALID_HANDLE, ReleasePowerRequirement(nullptr));
}

TEST_F(PowerTest, IdleResetsAndUnattendedModeAreCounted) {
  // Only the difference is compared, so resets counted earlier do not matter.
  const DWORD before = IdleTimerResetCount();
  SystemIdleTimerReset();
  SystemIdleTimerReset();
  EXPECT_EQ(before + 2, IdleTimerResetCount());
  EXPECT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE));
  EXPECT_TRUE(UnattendedModeOn());
  PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE);
  EXPECT_FALSE(UnattendedModeOn());
}

}  // namespace
