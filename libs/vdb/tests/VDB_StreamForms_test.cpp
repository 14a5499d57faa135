#include "vdb/VDB_StreamForms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "win/WIN_Locale.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StreamForms, TextByFormatVersion) {
  struct Case {
    std::wstring text;
    std::uint16_t formatVersion;
    Bytes bytes;
  } cases[] = {
      {L"abc", 109, {0x61, 0x62, 0x63, 0x00}},
      {L"", 109, {0x00}},
      {L"\u00e9", 109, {0xC3, 0xA9, 0x00}},
      {L"\u00e9", 108, {0xE9, 0x00}},  // in the ANSI code page 1252
  };
  for (const Case& c : cases) {
    if (c.formatVersion < 109 && win::GetAnsiCodePage() != 1252) continue;
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), c.formatVersion, 102);
    vdb::WriteText(c.text, out);
    EXPECT_EQ(stream.GetData(), c.bytes);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), c.formatVersion, 102);
    std::wstring back = L"old";
    vdb::ReadText(back, in);
    EXPECT_EQ(back, c.text);
  }
}

TEST(StreamForms, TextOutsideTheAnsiCodePageSurvivesOnlyFrom109) {
  const std::wstring text = L"\u05d0\u65e5";  // Hebrew and Kanji: in no ANSI code page
  for (std::uint16_t version : {108, 109}) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, 102);
    vdb::WriteText(text, out);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, 102);
    std::wstring back;
    vdb::ReadText(back, in);
    EXPECT_EQ(back == text, version == 109) << version;
  }
}

TEST(StreamForms, NamesComeBackTrimmedAndKeyed) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, 102);
  vdb::Name_t spaced;
  spaced.SetText(L" camp ");
  vdb::WriteName(spaced, out);
  EXPECT_EQ(stream.GetData(), (Bytes{0x20, 0x63, 0x61, 0x6D, 0x70, 0x20, 0x00}));

  vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, 102);
  vdb::Name_t back(L"old");
  vdb::ReadName(back, in);
  EXPECT_EQ(back.GetText(), L"camp");
  EXPECT_EQ(back.GetKey(), L"CAMP");

  // A cut-off text, or a stream that has failed already, changes nothing.
  bin::stringstream cut(Bytes{0x61, 0x62});
  vdb::DocContext_t cutIn(static_cast<bin::istream&>(cut), 109, 102);
  vdb::Name_t kept(L"kept");
  vdb::ReadName(kept, cutIn);
  EXPECT_EQ(kept.GetText(), L"kept");
  EXPECT_TRUE(cut.fail());
  vdb::ReadName(kept, cutIn);
  EXPECT_EQ(kept.GetText(), L"kept");
}

TEST(StreamForms, OptionalDoubleByDataVersion) {
  struct Case {
    std::uint16_t dataVersion;
    glo::Optional_t<double> value;
    std::size_t size;
  } cases[] = {{101, {}, 9}, {102, {}, 1}, {101, 2.5, 9}, {102, 2.5, 9}};
  for (const Case& c : cases) {
    bin::stringstream stream;
    vdb::DocContext_t out(static_cast<bin::ostream&>(stream), 109, c.dataVersion);
    vdb::WriteOptionalDouble(out, c.value);
    EXPECT_EQ(stream.GetSize(), c.size);
    vdb::DocContext_t in(static_cast<bin::istream&>(stream), 109, c.dataVersion);
    glo::Optional_t<double> back = 7.0;
    vdb::ReadOptionalDouble(in, back);
    EXPECT_TRUE(back == c.value);
    EXPECT_EQ(stream.Remaining(), 0);
  }
}

}  // namespace
