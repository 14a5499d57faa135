// The setting of the device ids and the search without any.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "iou/IOU_Exception.h"
#include "iou/IOU_FindDevices.h"
#include "iou/IOU_UsbLink.h"
#include "thr/THR_CancelRequested.h"

namespace {

using Ids = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// Pairs are hexadecimal, separated by semicolons, commas or spaces. In the last case 12345 does
// not fit 16 bits, x is no digit, :5 and 7: lack a half and 9 has no colon, so 1:2 alone survives.
TEST(UsbDeviceIds, TheSettingsPairsAndWhatIsSkipped) {
  const struct {
    const wchar_t* text;
    Ids ids;
  } cases[] = {
      {L"", {}},
      {L"1234:0003", {{0x1234, 0x0003}}},
      {L"abcd:EF01; 1:2,3:4", {{0xABCD, 0xEF01}, {1, 2}, {3, 4}}},
      {L"12345:1 1:x :5 7: 9 1:2", {{1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(iou::ParseUsbDeviceIds(c.text), c.ids);
  }
  std::wstring many;
  // The loop repeats ten distinct pairs, 1:0 to 1:9, so 64 results out of 100 show both a cap and
  // that duplicates are kept.
  for (int i = 0; i < 100; ++i) many += L"1:" + std::to_wstring(i % 10) + L";";
  EXPECT_EQ(iou::ParseUsbDeviceIds(many).size(), 64u);
}

TEST(UsbDeviceIds, NoIdIsBuiltInSoNothingIsFoundWithoutTheSetting) {
  EXPECT_TRUE(iou::GetUsbDeviceIds().empty());
  EXPECT_TRUE(iou::FindDevices().empty());
}

TEST(UsbDeviceIds, ADeviceThatIsNotThereFailsWithTheSystemsText) {
  // The libusb back end itself: no test replaces the transport here.
  thr::CancelRequestedFunctor_t cancel;
  for (const wchar_t* path : {L"usb:250-9.9", L"not a path"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    try {
      iou::UsbLink_t link(cancel, path);
      ADD_FAILURE() << "opened";
    } catch (const iou::Exception_t& error) {
      // The wording belongs to the system, so the test asks just that there is some.
      EXPECT_FALSE(error.GetMessage().empty());
    }
  }
}

}  // namespace
