// Texts cut to a byte count in the user's code page. The ctest entry
// iok.Texts.CutsInAMultiByteCodePage runs these under ja_JP (code page 932).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_StringConv.h"
#include "iok/IOK_RecordFactory.h"
#include "iok/IOK_RouteRecords.h"
#include "iok/IOK_TextField.h"
#include "iok/tests/IOK_RecordTestSupport.h"
#include "win/WIN_Locale.h"

namespace {

using namespace ioktest;

std::string Ansi(const std::wstring& text) { return glo::ToNarrowString(text, win::GetAnsiCodePage()); }

TEST(Texts, CutsFallBetweenCharacters) {
  // The run for a multi-byte user says which code page it expects, so a
  // locale the conversion does not know cannot quietly skip the cases.
  if (const char* expected = std::getenv("VD_TEST_ANSI_CODE_PAGE")) {
    ASSERT_EQ(win::GetAnsiCodePage(), static_cast<unsigned>(std::atoi(expected)));
  }
  // Characters of two bytes in code page 932, one in 1252 (where the
  // Japanese ones become "?").
  const std::wstring wide = L"a\u65e5\u672c\u8a9e\u65e5\u672c";
  const unsigned width = static_cast<unsigned>(Ansi(L"\u65e5").size());

  // At most the byte count, whole characters only.
  for (std::size_t limit = 0; limit <= 12; ++limit) {
    const std::string cut = iok::ToDeviceText(wide, limit);
    EXPECT_LE(cut.size(), limit);
    EXPECT_EQ(cut, Ansi(glo::ToWideString(cut, win::GetAnsiCodePage()))) << limit;
    EXPECT_EQ(Ansi(wide).compare(0, cut.size(), cut), 0) << limit;
    EXPECT_GT(cut.size() + width, std::min(limit, Ansi(wide).size())) << limit;
  }

  // A fixed 6-byte field: "a" and two double-byte characters, one blank.
  iok::TextField_t fixed(6);
  fixed.SetText(wide);
  bin::stringstream out;
  fixed.WriteFixed(out);
  const std::string bytes(out.GetData().begin(), out.GetData().end());
  ASSERT_EQ(bytes.size(), 6u);
  if (width == 2) {
    EXPECT_EQ(bytes, Ansi(L"A\u65e5\u672c") + " ");
  }

  // A route name of 40 double-byte characters in a 64-byte field: 31 of
  // them and the NUL.
  iok::D202RteHdr_t header;
  header.FromDatabase(vdb::RouteId_t(vdb::Name_t(std::wstring(40, L'\u65e5'))), 0);
  const std::string name = Written(header);
  EXPECT_LE(name.size(), 64u);
  EXPECT_EQ(name.back(), '\0');
  if (width == 2) {
    EXPECT_EQ(name.size(), 63u);
  }

  // The 50-byte name of the newest records.
  std::unique_ptr<iok::WaypointInterface_t> record(iok::CreateWaypointRecord(kA100, D(110), ioa::Protocols_t()));
  record->FromDatabase(Key(L"x" + std::wstring(30, L'\u672c')), vdb::Waypoint_t());
  const devsim::Record sent = Decoded(110, Written(Packet(*record)));
  EXPECT_EQ(sent.Text("ident").size(), width == 2 ? 49u : 31u);
}

}  // namespace
