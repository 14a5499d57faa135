// The waypoint dialog's descriptive fields without the dialog: mixed
// markers over several waypoints, line ends, phone entries, display modes,
// category states and links.

#include "VD_WaypointDescriptive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_Exception.h"

namespace {

// Nothing but the position is set, so a test sees the default of every field it does not fill
// itself.
vdb::Waypoint_t Blank() { return vdb::Waypoint_t(geo::Position_t(1, 1)); }

// A single waypoint, or several that agree, show the value itself. Agreeing on an empty text gives
// an empty text and not the marker, as the untouched street addresses show.
TEST(WaypointDescriptive, DifferingTextsShowTheirMarkersAndCommentsGetWindowsLineEnds) {
  vdb::Waypoint_t a = Blank();
  vdb::Waypoint_t b = Blank();
  a.city = L"Olathe";
  EXPECT_EQ(vd::MergeWaypointText({&a}, &vdb::Waypoint_t::city), L"Olathe");
  EXPECT_EQ(vd::MergeWaypointText({&a, &b}, &vdb::Waypoint_t::city), L"<Mixed>");
  b.city = L"Olathe";
  EXPECT_EQ(vd::MergeWaypointText({&a, &b}, &vdb::Waypoint_t::city), L"Olathe");
  EXPECT_EQ(vd::MergeWaypointText({&a, &b}, &vdb::Waypoint_t::streetAddress), L"");

  // The bare line feed gains a carriage return, while the pair that is already complete must not
  // get a second one.
  a.comment = L"one\ntwo\r\nthree";
  EXPECT_EQ(vd::MergeWaypointComment({&a}), L"one\r\ntwo\r\nthree");
  // The same stored comment with bare line feeds is one comment.
  b.comment = a.comment;
  EXPECT_EQ(vd::MergeWaypointComment({&a, &b}), L"one\r\ntwo\r\nthree");
  // Comments have a marker of their own, different from the one for the other texts.
  b.comment = L"other";
  EXPECT_EQ(vd::MergeWaypointComment({&a, &b}), L"<Various Comments>");
  a.comment = b.comment;
  EXPECT_EQ(vd::MergeWaypointComment({&a, &b}), L"other");
}

TEST(WaypointDescriptive, APhoneNumberIsAddedWhereThereIsNoneAndASecondEntrySurvives) {
  vdb::Waypoint_t none = Blank();
  vdb::Waypoint_t two = Blank();
  two.phoneNumbers = {vdb::ContactInfo_t(L"111", std::wstring(L"home")), vdb::ContactInfo_t(L"222")};
  // The first waypoint's first number is the reference, so the order matters: {two, none} shows
  // 111 because none has nothing to compare, while {none, two} starts from no number and meets
  // 111.
  EXPECT_EQ(vd::MergeWaypointPhone({&two, &none}), L"111");
  // A later copy without numbers is not compared; one with another is.
  EXPECT_EQ(vd::MergeWaypointPhone({&none, &two}), L"<Mixed>");

  // These copies stand for the stored state and must be taken before the edit, since
  // ApplyWaypointPhone changes the waypoints in place.
  const vdb::Waypoint_t storedNone = none;
  const vdb::Waypoint_t storedTwo = two;
  // Only the number of the first entry is replaced; its label "home" and the entries after it
  // stay. An empty list gets one entry without a label.
  vd::ApplyWaypointPhone({&none, &two}, L"333");
  ASSERT_EQ(none.phoneNumbers.size(), 1u);
  EXPECT_EQ(none.phoneNumbers.front(), vdb::ContactInfo_t(L"333"));
  ASSERT_EQ(two.phoneNumbers.size(), 2u);
  EXPECT_EQ(two.phoneNumbers[0], vdb::ContactInfo_t(L"333", std::wstring(L"home")));
  EXPECT_EQ(two.phoneNumbers[1], vdb::ContactInfo_t(L"222"));

  // A list comes back only when there is something to store. Comparing the optional with the
  // vector also fails if it holds no list.
  EXPECT_EQ(vd::PhoneListToStore(storedNone, none), none.phoneNumbers);
  const auto list = vd::PhoneListToStore(storedTwo, two);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, two.phoneNumbers);
  EXPECT_FALSE(vd::PhoneListToStore(storedTwo, storedTwo).has_value());
  // An edited copy without any number gives no list either, just as an unchanged one does.
  EXPECT_FALSE(vd::PhoneListToStore(storedTwo, Blank()).has_value());
}

TEST(WaypointDescriptive, DisplayModesOfferTheFirstThreeAndDifferingOnesHaveNoCommonMode) {
  for (std::int32_t mode = 0; mode <= 5; ++mode) EXPECT_EQ(vd::IsOfferedDisplayMode(mode), mode <= 2) << mode;
  vdb::Waypoint_t a = Blank();
  vdb::Waypoint_t b = Blank();
  a.displayMode = 0;
  b.displayMode = 1;
  // The no-common value has to differ from the real modes, 0 included, because 0 is itself a mode
  // that waypoints can share.
  EXPECT_EQ(vd::MergeDisplayMode({&a, &b}), vd::kNoCommonDisplayMode);
  b.displayMode = 0;
  EXPECT_EQ(vd::MergeDisplayMode({&a, &b}), 0);
}

TEST(WaypointDescriptive, ACategorySomeHaveIsIndeterminateAndOneClickRemovesItFromAll) {
  vdb::Waypoint_t a = Blank();
  vdb::Waypoint_t b = Blank();
  // A category is a bit number: 0b1001 holds categories 0 and 3, so both waypoints share 0 and
  // only the first has 3.
  a.categories = 0b1001;
  b.categories = 0b0001;
  EXPECT_EQ(vd::MergeCategory({&a, &b}, 0), vd::kCategoryChecked);
  EXPECT_EQ(vd::MergeCategory({&a, &b}, 3), vd::kCategoryIndeterminate);
  EXPECT_EQ(vd::MergeCategory({&a, &b}, 1), vd::kCategoryUnchecked);
  EXPECT_EQ(vd::AfterCategoryClick(vd::kCategoryIndeterminate), vd::kCategoryUnchecked);
  EXPECT_EQ(vd::AfterCategoryClick(vd::kCategoryChecked), vd::kCategoryChecked);
  // Clearing bit 3 changes the first waypoint and leaves the second as it was; category 0 stays in
  // both.
  vd::ApplyCategoryState({&a, &b}, 3, vd::AfterCategoryClick(vd::kCategoryIndeterminate));
  EXPECT_EQ(a.categories, 0b0001);
  EXPECT_EQ(b.categories, 0b0001);
  // The indeterminate state writes nothing, so an untouched box leaves each waypoint its own
  // categories.
  vd::ApplyCategoryState({&a, &b}, 0, vd::kCategoryIndeterminate);
  EXPECT_EQ(a.categories, 0b0001);
  // 15 is the highest category: 1 << 15 is 0x8000, which joined with category 0 makes 0x8001. 16
  // is refused with an exception when reading and when writing.
  vd::ApplyCategoryState({&a, &b}, 15, vd::kCategoryChecked);
  EXPECT_EQ(a.categories, 0x8001);
  EXPECT_EQ(b.categories, 0x8001);
  EXPECT_THROW(vd::MergeCategory({&a}, 16), glo::OutOfRange_t);
  EXPECT_THROW(vd::ApplyCategoryState({&a}, 16, vd::kCategoryChecked), glo::OutOfRange_t);
}

TEST(WaypointDescriptive, DifferingLinksHaveNoCommonList) {
  vdb::Waypoint_t a = Blank();
  vdb::Waypoint_t b = Blank();
  a.links = {L"http://example.org/a"};
  EXPECT_EQ(vd::MergeLinks({&a}), a.links);
  // One list holds a link and the other is empty. The result is no value at all, which a caller
  // can tell from a common list that is empty.
  EXPECT_FALSE(vd::MergeLinks({&a, &b}).has_value());
  b.links = a.links;
  EXPECT_EQ(vd::MergeLinks({&a, &b}), a.links);
}

}  // namespace
