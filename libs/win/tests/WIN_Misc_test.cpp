/*
 * Tests three small parts of the win library: random GUID texts, the byte layouts of clipboard
 * data, and the message box hook. The clipboard tests compare outgoing blocks byte by byte and
 * then feed blocks, good and damaged, to the incoming reader. The message box test swaps in
 * Record, which stores its arguments in g_shown instead of showing a dialog.
 */
#include <gtest/gtest.h>

#include <set>

#include "glo/GLO_Exception.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Guid.h"
#include "win/WIN_MessageBox.h"

namespace {

TEST(Guid, TextsAre36LowerCaseCharactersOfARandomGuid) {
  std::set<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    std::string guid = win::CreateGuidString();
    ASSERT_EQ(guid.size(), 36u);
    for (std::size_t i = 0; i < guid.size(); ++i) {
      // The dashes split the text into groups of 8, 4, 4, 4 and 12 digits.
      if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(guid[i], '-') << guid;
      else EXPECT_NE(std::string("0123456789abcdef").find(guid[i]), std::string::npos) << guid;
    }
    EXPECT_EQ(guid[14], '4') << guid;  // version 4: random
    // The two top bits of this digit are fixed to 10, which leaves 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 4u);
}

using Bytes = std::vector<std::uint8_t>;

TEST(ClipData, OutgoingPayloadLayouts) {
  struct Case_t {
    const char* name;
    Bytes block;
    Bytes expected;
  };
  // Text ends in a zero of its own unit size, while bytes carry a four-byte count, lowest byte
  // first, and no terminator. Wide text is UTF-16: U+1F600 lies above U+FFFF and becomes the pair
  // D83D DE00, stored as 3D D8 00 DE.
  const Case_t cases[] = {
      {"narrow", win::OClipText_t("abc").GetBlock(), {'a', 'b', 'c', 0}},
      {"empty narrow", win::OClipText_t("").GetBlock(), {0}},
      {"empty wide", win::OWClipText_t(L"").GetBlock(), {0, 0}},
      {"wide", win::OWClipText_t(L"A\u20ac\U0001F600").GetBlock(), {0x41, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
      {"empty bytes", win::OClipBinary_t("").GetBlock(), {0, 0, 0, 0}},
      {"bytes", win::OClipBinary_t(std::string("\x01\x00\xff", 3)).GetBlock(), {3, 0, 0, 0, 1, 0, 0xff}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.block, c.expected);
  }
}

TEST(ClipData, IncomingCountedBytesAreBoundedByTheBlock) {
  EXPECT_EQ(win::IClipBinary_t(Bytes{2, 0, 0, 0, 'h', 'i'}).Get(), "hi");
  EXPECT_EQ(win::IClipBinary_t(Bytes{2, 0, 0, 0, 'h', 'i', '!'}).Get(), "hi");
  EXPECT_EQ(win::IClipBinary_t(Bytes{0, 0, 0, 0}).Get(), "");
  // In turn: a count of 3 with only 2 bytes behind it, the largest possible count, a block too
  // short to hold a count, and an empty block.
  const Bytes rejected[] = {{3, 0, 0, 0, 'h', 'i'}, {0xff, 0xff, 0xff, 0xff}, {1, 0, 0}, {}};
  for (const auto& block : rejected) {
    try {
      win::IClipBinary_t in(block);
      ADD_FAILURE() << "accepted " << block.size() << " bytes";
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidData);
    }
  }
  // An absent block breaks a precondition and asserts, unlike a malformed one, which gives an
  // Error_t.
  EXPECT_THROW(win::IClipBinary_t(glo::Optional_t<win::ClipBlock_t>()), glo::Assert_t);
  // Round trip through the outgoing layout.
  const std::string bytes("\x00\x01\x02", 3);
  EXPECT_EQ(win::IClipBinary_t(win::OClipBinary_t(bytes).TakeBlock()).Get(), bytes);
}

struct Shown_t {
  win::WindowHandle_t owner;
  std::wstring text, caption;
  unsigned style;
};
// The hook takes a plain function pointer, which cannot capture, so the result goes through a
// global.
Shown_t g_shown;

int Record(win::WindowHandle_t owner, const std::wstring& text, const std::wstring& caption, unsigned style) {
  g_shown = {owner, text, caption, style};
  return win::kIdYes;
}

TEST(MessageBox, BoxesAreOwnedByTheMainWindowAndCarryTheProductName) {
  // Must come before the hook is set: without one the call returns 0.
  EXPECT_EQ(win::ShowMessageBox(L"Nothing to show", win::kMbOk), 0);  // no dialog framework yet
  win::SetMessageBoxFunction(&Record);
  int frame = 0;
  EXPECT_FALSE(win::SetMainWindow(nullptr));
  EXPECT_TRUE(win::SetMainWindow(&frame));
  EXPECT_EQ(win::GetMainWindow(), &frame);
  EXPECT_EQ(win::ShowMessageBox(L"Save changes?", win::kMbYesNo | win::kMbIconQuestion), win::kIdYes);
  EXPECT_EQ(g_shown.owner, &frame);
  EXPECT_EQ(g_shown.text, L"Save changes?");
  EXPECT_EQ(g_shown.caption, L"Vardentis");
  EXPECT_EQ(g_shown.style, win::kMbYesNo | win::kMbIconQuestion);
  win::SetMessageBoxFunction(nullptr);
}

}  // namespace
