// The values the GPX extensions share between reading and writing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "GpxexTestFiles.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_Mappings.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "xml/XML_Streams.h"

namespace {

// Checks the conversions between the texts or bytes of GPX extensions and the numbers kept in
// records, mostly in both directions, with attention to what an unknown or malformed value turns
// into. The tests call the conversion functions directly. Only the date tests with zones and
// fractions read a small document first, so that the XML binding takes part. The last test depends
// on the TZ setting of the process, which a guard object changes and puts back.
TEST(Mappings, ColourNamesMapBothWaysWithLetterCaseCounting) {
  ASSERT_TRUE(gpxex::ColorFromName(L"Magenta").IsSet());
  EXPECT_EQ(gpxex::ColorFromName(L"Magenta").Get(), 14);
  EXPECT_EQ(gpxex::ColorToName(14).Get(), L"Magenta");
  EXPECT_FALSE(gpxex::ColorFromName(L"magenta").IsSet());
  EXPECT_FALSE(gpxex::ColorToName(0).IsSet());
  EXPECT_FALSE(gpxex::ColorToName(18).IsSet());
  // Every colour of the table reads back from its name.
  EXPECT_EQ(gpxex::GetColorTable().Size(), 17u);
  // Going from number to name and back also proves that the names are distinct: with two colours
  // of one name, one of them would read back as the other's number.
  for (std::int32_t color = 1; color <= 17; ++color)
    EXPECT_EQ(gpxex::ColorFromName(gpxex::ColorToName(color).Get()).Get(), color);
}

TEST(Mappings, DisplayModeTexts) {
  const std::pair<std::int32_t, const wchar_t*> rows[] = {
      {0, L"SymbolOnly"}, {1, L"SymbolAndName"}, {2, L"SymbolAndDescription"}};
  for (const auto& [mode, text] : rows) {
    EXPECT_EQ(gpxex::DisplayModeToText(mode), text);
    EXPECT_EQ(gpxex::DisplayModeFromText(text).Get(), mode);
  }
  // The directions treat the unknown differently: a number outside the table is written as
  // SymbolAndName, while an unknown text, here one in the wrong letter case, gives no value.
  EXPECT_EQ(gpxex::DisplayModeToText(5), L"SymbolAndName");
  EXPECT_FALSE(gpxex::DisplayModeFromText(L"symbolonly").IsSet());
}

TEST(Mappings, CategoryTextsSetTheBitOfTheNameTheyEqualIgnoringCase) {
  std::vector<std::wstring> names;
  for (int i = 1; i <= 16; ++i) names.push_back(L"Category " + std::to_wstring(i));
  // Bit 15 is set beforehand to show that bits are added and not replaced. Category 3 sets bit 2,
  // so 0x8000 becomes 0x8004. The repeated name changes nothing, and the unknown one is skipped.
  std::uint16_t categories = 0x8000;
  gpxex::AddCategories({L"category 3", L"CATEGORY 3", L"no such category"}, names, categories);
  EXPECT_EQ(categories, 0x8004);
}

TEST(Mappings, SubclassFieldsAreStoredInKeyAndRecord) {
  gpxex::WaypointEntry_t entry;
  // Byte 0 goes to number3 and the record's code, bytes 2 to 5 and 6 to 9 to the two numbers,
  // lowest byte first, and the last eight to the class bytes. So 78 56 34 12 reads as 0x12345678.
  const std::vector<std::uint8_t> value = {0x01, 0x08, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0x1F, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  gpxex::ApplySubclass(value, entry);
  EXPECT_EQ(entry.key.number3, 1);
  EXPECT_EQ(entry.record.subclassCode, 1);
  EXPECT_EQ(entry.key.number1, 0x12345678u);
  EXPECT_EQ(entry.key.number2, 0xFFFFFFFFu);
  EXPECT_EQ(entry.key.subclass, (std::vector<std::uint8_t>{0x1F, 2, 3, 4, 5, 6, 7, 8}));

  // The alternate number stands in for a second number the key lacks.
  entry.key.number4 = 0xAABBCCDD;
  std::vector<std::uint8_t> written = gpxex::WriteSubclass(entry);
  std::vector<std::uint8_t> expected = value;
  // A second number of 0xFFFFFFFF counts as lacking, so number4 is written in its place, lowest
  // byte first.
  expected[6] = 0xDD, expected[7] = 0xCC, expected[8] = 0xBB, expected[9] = 0xAA;
  EXPECT_EQ(written, expected);

  // Eight 0xFF class bytes come back unchanged; a key with fewer is padded,
  // one with more cut, so a value always has 18 bytes.
  for (const std::size_t count : {0u, 3u, 8u, 12u}) {
    gpxex::WaypointEntry_t other;
    other.key.subclass.assign(count, 0xFF);
    written = gpxex::WriteSubclass(other);
    ASSERT_EQ(written.size(), gpxex::kSubclassSize);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 10, written.end()), std::vector<std::uint8_t>(8, 0xFF));
  }
}

TEST(Mappings, ASubclassOfAnotherLengthLeavesTheEntryAsItWas) {
  // An empty value and the lengths just below and above the 18 bytes required.
  for (const std::size_t length : {0u, 17u, 19u}) {
    gpxex::WaypointEntry_t entry;
    gpxex::ApplySubclass(std::vector<std::uint8_t>(length, 0x11), entry);
    const gpxex::WaypointEntry_t blank;
    EXPECT_TRUE(entry.key.IsSameKey(blank.key));
    EXPECT_EQ(entry.key.number4, blank.key.number4);
    EXPECT_EQ(entry.record.subclassCode, 0);
  }
}

// The time of the first waypoint of a GPX 1.1 document, through its binding.
glo::Time_t WaypointTime(const std::string& text) {
  gpxex::Document11_t document;
  xml::IStringStream_t stream(gpxtest::Gpx11("<wpt lat=\"1\" lon=\"2\"><time>" + text + "</time></wpt>"));
  document.Read(stream);
  return gpxex::DateTimeToTime(gpxex::impl::ToDateTimeFields(*document.GetTree()->wpt()[0].time()));
}

TEST(Mappings, DateTimesWithZonesAndFractions) {
  const glo::Time_t noon(2008, 5, 1, 12, 0, 0);
  // All four are the same instant: 14:00 less 2 hours, and 07:30 plus 4:30, are both 12:00 UTC.
  // The fraction .75 is cut off, not rounded up.
  for (const char* text : {"2008-05-01T12:00:00Z", "2008-05-01T14:00:00+02:00", "2008-05-01T12:00:00.75Z",
                           "2008-05-01T07:30:00-04:30"})
    EXPECT_EQ(WaypointTime(text).GetSeconds(), noon.GetSeconds()) << text;
  EXPECT_THROW(WaypointTime("1969-12-31T23:59:59Z"), glo::OutOfRange_t);
  // One second past the largest count a signed 32-bit number can hold, 03:14:07.
  EXPECT_THROW(WaypointTime("2038-01-19T03:14:08Z"), glo::OutOfRange_t);
  EXPECT_EQ(WaypointTime("1970-01-01T00:00:00Z").GetSeconds(), 0);
}

// Sets TZ for one test and restores it.
class ZoneGuard_t {
 public:
  explicit ZoneGuard_t(const char* zone) {
    // Copied at once, because setenv may invalidate the pointer getenv returned. The flag tells a
    // variable that was unset from one that was empty.
    if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed variable.
    tzset();
  }
  ~ZoneGuard_t() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string m_old;
  bool m_had = false;
};

TEST(Mappings, AZonelessTimeIsLocalTimeWithTheOffsetOfItsDate) {
  // In this notation CET-1 means one hour ahead of UTC. Summer time runs from the last Sunday of
  // March to the last Sunday of October. The guard must exist before the first conversion.
  const ZoneGuard_t zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case_t {
    gpxex::DateTimeFields_t fields;
    glo::Time_t utc;
  } cases[] = {
      {{2008, 7, 1, 12, 0, 0.0}, glo::Time_t(2008, 7, 1, 10, 0, 0)},   // summer time
      {{2008, 1, 15, 12, 0, 0.0}, glo::Time_t(2008, 1, 15, 11, 0, 0)}, // winter time
      {{1970, 1, 1, 1, 0, 0.0}, glo::Time_t(1970, 1, 1, 0, 0, 0)},
  };
  // July is two hours ahead and January one, so noon becomes 10:00 and 11:00. The third row, 01:00
  // local time, is exactly second 0 and must still be accepted.
  for (const Case_t& c : cases) EXPECT_EQ(gpxex::DateTimeToTime(c.fields).GetSeconds(), c.utc.GetSeconds());
  // 23:00 local time is 22:00 UTC, two hours before the first valid second.
  EXPECT_THROW(gpxex::DateTimeToTime({1969, 12, 31, 23, 0, 0.0}), glo::OutOfRange_t);
  EXPECT_THROW(gpxex::DateTimeToTime({1960, 6, 1, 12, 0, 0.0}), glo::OutOfRange_t);
  EXPECT_THROW(gpxex::DateTimeToTime({2040, 6, 1, 12, 0, 0.0}), glo::OutOfRange_t);
}

}  // namespace
