#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "doc/DOC_Info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

doc::Info_t MakeInfo(std::uint16_t formatVersion, std::uint16_t dataVersion) {
  return doc::Info_t(doc::Info_t::kMagic, formatVersion, doc::AppBuildInfo_t{615, L"lab", L"Oct 14 2010", L"08:33:45"},
                     doc::AppName_t{L"Vardentis"}, dataVersion);
}

Bytes Write(const doc::Info_t& info) {
  bin::stringstream stream;
  doc::Info_t::Write(stream, info);
  return stream.GetData();
}

Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The header of the Part's layout, built byte by byte.
Bytes ExpectedHeader(std::uint16_t formatVersion, std::uint16_t dataVersion, bool withName) {
  Bytes b = {0x56, 0x64, 0x52, 0x63, static_cast<std::uint8_t>(dataVersion), static_cast<std::uint8_t>(dataVersion >> 8),
             0x02, 0x00, 0x00, 0x00, 0x44, static_cast<std::uint8_t>(formatVersion),
             static_cast<std::uint8_t>(formatVersion >> 8)};
  Bytes build = {0x67, 0x02};  // 615
  Append(build, Text("lab"));
  Append(build, Text("Oct 14 2010"));
  Append(build, Text("08:33:45"));
  Append(b, {static_cast<std::uint8_t>(build.size()), 0, 0, 0, 0x41});
  Append(b, build);
  if (withName) Append(b, Text("Vardentis"));
  return b;
}

TEST(Info, WritesTheHeaderLayout) {
  struct Case {
    std::uint16_t formatVersion, dataVersion;
    bool withName;
  } cases[] = {{109, 102, true}, {108, 102, true}, {125, 102, true}, {105, 100, false}, {109, 101, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Write(MakeInfo(c.formatVersion, c.dataVersion)), ExpectedHeader(c.formatVersion, c.dataVersion, c.withName))
        << c.formatVersion << "/" << c.dataVersion;
  }
}

TEST(Info, ReadsBackWhatWasWrittenAndStopsAtTheFirstRecord) {
  for (std::uint16_t dataVersion : {100, 101, 102}) {
    Bytes bytes = Write(MakeInfo(109, dataVersion));
    const std::size_t headerSize = bytes.size();
    Append(bytes, {1, 0, 0, 0, 'V', 0});
    bin::stringstream in(bytes);
    doc::Info_t info = doc::Info_t::Read(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(in.TellRead(), static_cast<std::int64_t>(headerSize));
    doc::Info_t expected = MakeInfo(109, dataVersion);
    // Data version 100 carries no name, whatever the writer held.
    if (dataVersion == 100) expected.appName.Reset();
    EXPECT_EQ(info, expected) << dataVersion;
  }
}

TEST(Info, ANameIsRequiredFromDataVersion101) {
  doc::Info_t info = MakeInfo(109, 101);
  info.appName.Reset();
  bin::stringstream out;
  try {
    doc::Info_t::Write(out, info);
    FAIL() << "no check";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "DOC_Info");
    EXPECT_EQ(e.GetLine(), 92);
  }
  info.dataVersion = 100;
  EXPECT_NO_THROW(doc::Info_t::Write(out, info));
}

TEST(Info, AHeaderCutShortLeavesTheTargetAndFailsTheStream) {
  const Bytes whole = Write(MakeInfo(109, 102));
  const doc::Info_t before = MakeInfo(107, 101);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    bin::stringstream in(Bytes(whole.begin(), whole.begin() + length));
    doc::Info_t target = before;
    doc::Info_t::Read(in, target);
    EXPECT_TRUE(in.fail()) << length;
    EXPECT_EQ(target, before) << length;
    // The reader's own default then has magic 0.
    bin::stringstream again(Bytes(whole.begin(), whole.begin() + length));
    EXPECT_EQ(doc::Info_t::Read(again).magic, 0u) << length;
  }
}

TEST(Info, AFailedStreamIsNotRead) {
  bin::stringstream in(Write(MakeInfo(109, 102)));
  in.setstate(bin::ios::failbit);
  doc::Info_t target = MakeInfo(105, 100);
  doc::Info_t::Read(in, target);
  EXPECT_EQ(target, MakeInfo(105, 100));
}

TEST(Info, ShortPayloadsFailTheStream) {
  // A 'D' record of one byte, and an 'A' record whose texts run past its payload.
  Bytes shortVersion = {0x56, 0x64, 0x52, 0x63, 102, 0, 1, 0, 0, 0, 'D', 109};
  Bytes shortBuild = {0x56, 0x64, 0x52, 0x63, 102, 0, 2, 0, 0, 0, 'D', 109, 0, 4, 0, 0, 0, 'A', 1, 2, 'a', 'b'};
  Append(shortBuild, Text("Vardentis"));
  for (const Bytes& bytes : {shortVersion, shortBuild}) {
    bin::stringstream in(bytes);
    doc::Info_t target;
    doc::Info_t::Read(in, target);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(target.magic, 0u);
  }
}

TEST(Info, AHugeRecordLengthIsRefusedWithoutAllocating) {
  Bytes bytes = {0x56, 0x64, 0x52, 0x63, 102, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'D', 109, 0};
  bin::stringstream in(bytes);
  doc::Info_t target;
  doc::Info_t::Read(in, target);
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(target.magic, 0u);
}

std::wstring MessageFor(const Bytes& bytes) {
  bin::stringstream in(bytes);
  doc::Info_t target;
  try {
    doc::Info_t::Read(in, target);
  } catch (const doc::InvalidRecordTypeException_t& e) {
    EXPECT_EQ(target.magic, 0u);
    return e.GetMessage();
  }
  return L"no exception";
}

TEST(Info, ARecordOfTheWrongTypeIsReportedWithBothTypes) {
  const Bytes good = Write(MakeInfo(109, 102));
  Bytes aForD = good;
  aForD[10] = 'A';
  EXPECT_EQ(MessageFor(aForD),
            L"Encountered an invalid record type. \nEncountered Type: A\nExpected Type: D\n"
            L"Did not read an Application Data Version Record from the Binary Stream.");
  Bytes zeroForD = good;
  zeroForD[10] = 0x00;
  EXPECT_EQ(MessageFor(zeroForD),
            L"Encountered an invalid record type. \nEncountered Type: Control Character hex value = 0\n"
            L"Expected Type: D\nDid not read an Application Data Version Record from the Binary Stream.");
  Bytes dForA = good;
  dForA[17] = 'D';
  EXPECT_EQ(MessageFor(dForA),
            L"Encountered an invalid record type. \nEncountered Type: D\nExpected Type: A\n"
            L"Did not read an Application Version Record from the Binary Stream.");
}

TEST(Info, TheExceptionCarriesItsPlaceAndTypes) {
  doc::InvalidRecordTypeException_t e("DOC_AppBuildInfo", 45, 0x05, 'A', L"m");
  EXPECT_EQ(e.GetSourceFile(), "DOC_AppBuildInfo");
  EXPECT_EQ(e.GetLine(), 45);
  EXPECT_EQ(e.GetMessage(),
            L"Encountered an invalid record type. \nEncountered Type: Control Character hex value = 5\n"
            L"Expected Type: A\nm");
  // 0x81 is no character of the test locale's code page 1252: the byte is
  // shown as a signed number.
  doc::InvalidRecordTypeException_t high("DOC_AppBuildInfo", 45, 0x81, 'A', L"m");
  EXPECT_NE(high.GetMessage().find(L"Control Character hex value = ffffff81\n"), std::wstring::npos)
      << std::string(high.what());
  const doc::InvalidRecordTypeException_t copy = e;
  EXPECT_EQ(copy.GetMessage(), e.GetMessage());
}

}  // namespace
