// The "Usb" debug log: written only while "ShowUsbDebug" is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "iol/IOL_Frame.h"
#include "iou/IOU_UsbLink.h"
#include "iou/tests/IOU_UsbRig.h"
#include "support/TestEnv.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_RegSettings.h"

namespace {

TEST(UsbDebugLog, IsWrittenOnlyWhileShowUsbDebugIsOn) {
  namespace fs = std::filesystem;
  const fs::path path = win::GetDebugLogPath(L"Usb");
  EXPECT_EQ(path.filename(), "DebugUsb.txt");
  // A file left by an earlier run would spoil the check that nothing is written while the setting
  // is off.
  fs::remove(path);
  // Rig and link die when the lambda returns, so the closing line is already logged when the file
  // is read.
  auto exchange = [] {
    ioutest::UsbRig_t rig;
    rig.receiver.OnPacket(300, [](devsim::Receiver& r, const devsim::Packet&) { r.Send(301, "ok"); });
    iou::UsbLink_t& link = rig.Open();
    link.WriteFrame(iol::Frame_t(300, std::vector<std::uint8_t>{7}), 1000);
    iol::Frame_t frame;
    link.ReadFrame(frame, 2000);
  };
  win::GetTimeSettings().ShowUsbDebug().Set(false);
  exchange();
  EXPECT_FALSE(fs::exists(path));
  win::GetTimeSettings().ShowUsbDebug().Set(true);
  exchange();
  ASSERT_TRUE(fs::exists(path));
  const std::string text = vdtest::ReadFileBytes(path);
  // Layer 0 with id 5 is the session start; layer 20 carries application packets, where size 1 is
  // the single byte 7 and size 2 is "ok". Each line is searched for by itself, so their order is
  // not checked.
  for (const char* line : {"Constructing link for DeviceId: usb:1-1", "SendFrameWithTimeout complete. Layer: 0 Id: 5 Size: 0",
                           "SendFrameWithTimeout complete. Layer: 20 Id: 300 Size: 1",
                           "GetFrameWithTimeout complete. Id: 301 Size: 2", "Destructing link."})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  win::GetTimeSettings().ShowUsbDebug().Set(false);
  exchange();
  // Comparing the whole text shows that the third exchange appended nothing.
  EXPECT_EQ(vdtest::ReadFileBytes(path), text);
  win::GetTimeSettings().ShowUsbDebug().ResetToDefault();
}

}  // namespace
