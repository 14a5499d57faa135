/*
 * Sends data through the real clipboard, between two processes and within one. The peer test runs
 * in a child process: it fills the clipboard, signals that it is ready and serves the data from a
 * main loop until its stop descriptor wakes it. The reading test starts that child, fetches the
 * formats by their shared names and then stops it.
 */
#include <glib-unix.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AFX_WindowHarness.h"
#include "support/TestChild.h"
#include "afx/AFX_Clipboard.h"
#include "win/WIN_Error.h"

namespace {

const wchar_t* const kWaypointsFormat = L"Korvex Test Waypoints";
const wchar_t* const kDamagedFormat = L"Korvex Test Damaged";
// The length is given because of the embedded zero: 3 + 1 + 2 + 1 = 7 bytes, where a plain literal
// would end after "way".
const std::string kPayload("way\0pt\xff", 7);

// A block as another program may put it on the clipboard.
class RawBlock_t : public win::OClipData_t {
 public:
  // Copies the bytes unchanged, so a test can supply a count that does not match what follows it.
  explicit RawBlock_t(const std::string& bytes) : win::OClipData_t(bytes.size()) {
    std::memcpy(Data(), bytes.data(), bytes.size());
  }
};

// Returning G_SOURCE_REMOVE drops the watch after its first call.
gboolean QuitOnInput(gint, GIOCondition, gpointer loop) {
  static_cast<vdwx::MainLoop_t*>(loop)->Quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

// The other program: puts the payloads on the clipboard and serves them until
// told to stop. Runs only when started by the test below.
VD_CHILD_TEST(ClipboardPeer, Serve) {
  {
    // The clipboard object and both blocks are gone before the loop starts; what is served later
    // does not depend on these locals.
    afx::OClipboard_t clipboard;
    win::OClipBinary_t waypoints(kPayload);
    clipboard.SetData(afx::RegisterClipboardFormat(kWaypointsFormat), waypoints);
    RawBlock_t damaged(std::string("\x64\0\0\0abc", 7));  // says 100 bytes, 3 follow
    clipboard.SetData(afx::RegisterClipboardFormat(kDamagedFormat), damaged);
  }
  vdwx::MainLoop_t loop;
  // Hang-up and error are watched as well as input, so the child also stops when the other end is
  // closed.
  g_unix_fd_add(vdtest::GetPeerStopDescriptor(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                &QuitOnInput, &loop);
  // Signalled only once the formats are on the clipboard, or the other process could look for them
  // too early.
  vdtest::SignalPeerReady();
  loop.Run();
}

TEST(Clipboard, ACustomFormatCrossesProcessesAndADamagedCountIsRefused) {
  vdtest::PeerChild_t peer("ClipboardPeer.Serve");
  // A plain condition rather than an assertion, so a child that never became ready is still
  // stopped and its exit code checked.
  if (peer.IsReady()) {
    afx::IClipboard_t clipboard;
    EXPECT_TRUE(afx::IsClipboardFormatAvailable(afx::RegisterClipboardFormat(kWaypointsFormat)));
    win::IClipBinary_t waypoints(clipboard.GetData(afx::RegisterClipboardFormat(kWaypointsFormat)));
    EXPECT_TRUE(clipboard.IsAvailable());
    EXPECT_EQ(waypoints.Get(), kPayload);
    auto damaged = clipboard.GetData(afx::RegisterClipboardFormat(kDamagedFormat));
    ASSERT_TRUE(damaged.IsSet());
    EXPECT_EQ(damaged.Get().size(), 7u);
    // Fetching the damaged block works and yields all 7 bytes; the refusal comes when its count of
    // 100 is compared with the 3 bytes present.
    EXPECT_THROW(win::IClipBinary_t{damaged}, win::Error_t);
    EXPECT_FALSE(clipboard.GetData(afx::RegisterClipboardFormat(L"Korvex Test Absent")).IsSet());
    // IsAvailable tells about the latest GetData: true after the waypoints, false after the absent
    // format.
    EXPECT_FALSE(clipboard.IsAvailable());
  }
  EXPECT_TRUE(peer.IsReady());
  EXPECT_EQ(peer.Stop(), 0);
}

TEST(Clipboard, WideTextKeepsItsUtf16BlockThroughTheClipboard) {
  {
    afx::OClipboard_t clipboard;
    win::OWClipText_t text(L"Höhe 1200 m");
    clipboard.SetData(afx::kCfUnicodeText, text);
  }
  afx::IClipboard_t clipboard;
  auto block = clipboard.GetData(afx::kCfUnicodeText);
  ASSERT_TRUE(block.IsSet());
  // Compares whole blocks, so a change of encoding or terminator on the way would show.
  EXPECT_EQ(block.Get(), win::OWClipText_t(L"Höhe 1200 m").GetBlock());
}

TEST(Clipboard, TheSameNameGivesTheSameFormat) {
  const unsigned a = afx::RegisterClipboardFormat(L"Korvex Test A");
  // Registered formats start at 0xC000, above the predefined ones such as Unicode text.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(afx::RegisterClipboardFormat(L"Korvex Test A"), a);
  EXPECT_NE(afx::RegisterClipboardFormat(L"Korvex Test B"), a);
}
