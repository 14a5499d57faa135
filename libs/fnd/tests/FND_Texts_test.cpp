/*
 * Checks the finder's text helpers on literal input: joining a place's parts, joining lines, and
 * the checksum of a name. The tests share no state, so they run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "fnd/FND_LocationName.h"
#include "fnd/FND_Result.h"

namespace {

// The extra text needs a city: with an empty city the rows give "R, K", or nothing, wherever the
// extra was to go.
TEST(FndLocationTest, FormatLocationPlacesTheExtraTextAndDropsEmptyParts) {
  struct Case_t {
    std::wstring city, region, country, extra;
    bool extraFirst;
    std::wstring expected;
  } cases[] = {
      {L"C", L"R", L"K", L"E", false, L"C, R, E, K"},
      {L"C", L"R", L"K", L"E", true, L"E, C, R, K"},
      {L"", L"R", L"K", L"E", false, L"R, K"},
      {L"", L"R", L"K", L"E", true, L"R, K"},
      {L"C", L"", L"", L"", false, L"C"},
      {L"C", L"", L"K", L"", false, L"C, K"},
      {L"C", L"R", L"K", L"", false, L"C, R, K"},
      {L"", L"", L"", L"", false, L""},
      {L"", L"", L"", L"E", true, L""},
  };
  for (const Case_t& c : cases)
    EXPECT_EQ(fnd::FormatLocation(c.city, c.region, c.country, c.extra, c.extraFirst), c.expected) << c.expected;
}

TEST(FndLocationTest, JoinLinesSkipsEmptyTexts) {
  EXPECT_EQ(fnd::JoinLines(L"a", L"", L"c", L""), L"a\nc");
  EXPECT_EQ(fnd::JoinLines(L"", L"", L"", L""), L"");
  EXPECT_EQ(fnd::JoinLines(L"", L"b", L"", L""), L"b");
  EXPECT_EQ(fnd::JoinLines(L"a", L"b", L"c", L"d"), L"a\nb\nc\nd");
}

TEST(FndResultTest, NameChecksumWrapsEachSum) {
  EXPECT_EQ(fnd::GetNameChecksum(L""), 0u);
  EXPECT_EQ(fnd::GetNameChecksum(L"A"), 0x00414101u);
  // The low byte is the length 3, the next the sum 0x126 cut to 0x26, the top half 1*0x61 + 2*0x62
  // + 3*0x63 = 0x24E.
  EXPECT_EQ(fnd::GetNameChecksum(L"abc"), 0x024E2603u);
  const std::uint32_t long256 = fnd::GetNameChecksum(std::wstring(256, L'A'));
  EXPECT_EQ(long256 & 0xFF, 0u);
  // 256 x 0x41 wraps to 0 in the plain sum; the weighted sum keeps 16 bits.
  EXPECT_EQ((long256 >> 8) & 0xFF, 0u);
  // The weights 1 to 256 add up to 32896; times 0x41 that is 2138240, whose low 16 bits are
  // 0xA080.
  EXPECT_EQ(long256 >> 16, (0x41u * 256 * 257 / 2) & 0xFFFF);
  // A character outside the basic plane counts as its two code units.
  EXPECT_EQ(fnd::GetNameChecksum(L"\U0001F600") & 0xFF, 2u);
}

}  // namespace
