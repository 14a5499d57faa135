/*
 * Merges the descriptive fields of one or more waypoints into what a dialog shows, and writes
 * edits back to them. The Merge functions only read the copies and return the common value or a
 * marker for differing ones, while the Apply functions change the copies in place. No database is
 * touched: PhoneListToStore just works out the list for its caller to store.
 */
#include "VD_WaypointDescriptive.h"

#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

std::wstring DescriptiveText(unsigned id, unsigned line) {
  return win::ResourceString_t(id, "WaypointDialog", line).Get();
}

void CheckCategoryIndex(unsigned index) {
  if (index > 15) throw glo::OutOfRange_t("WaypointDialog", __LINE__);
}

}  // namespace

// The comparison is exact, so texts that differ only in letter case count as mixed.
std::wstring MergeWaypointText(const WaypointCopies_t& copies, WaypointTextField_t field) {
  if (copies.empty()) return {};
  const std::wstring& first = copies.front()->*field;
  for (const vdb::Waypoint_t* copy : copies) {
    if (copy->*field != first) return DescriptiveText(9251, __LINE__);
  }
  return first;
}

std::wstring MergeWaypointComment(const WaypointCopies_t& copies) {
  if (copies.empty()) return {};
  // Stored comments are compared with each other, not with the converted
  // text: equal comments with bare line feeds are one comment.
  for (std::size_t i = 1; i < copies.size(); ++i) {
    if (copies[i]->comment != copies.front()->comment) return DescriptiveText(9250, __LINE__);
  }
  return glo::ToWindowsLineEnds(copies.front()->comment);
}

std::wstring MergeWaypointPhone(const WaypointCopies_t& copies) {
  if (copies.empty()) return {};
  const std::wstring first =
      copies.front()->phoneNumbers.empty() ? std::wstring() : copies.front()->phoneNumbers.front().number;
  // Later copies without numbers are skipped, but a first copy without one counts as an empty
  // text: "555" then none shows "555", while none then "555" is mixed.
  for (std::size_t i = 1; i < copies.size(); ++i) {
    const auto& numbers = copies[i]->phoneNumbers;
    if (!numbers.empty() && numbers.front().number != first) return DescriptiveText(9251, __LINE__);
  }
  return first;
}

void ApplyWaypointPhone(const std::vector<vdb::Waypoint_t*>& copies, const std::wstring& text) {
  for (vdb::Waypoint_t* copy : copies) {
    if (copy->phoneNumbers.empty()) {
      copy->phoneNumbers.emplace_back(text);
    } else {
      copy->phoneNumbers.front().number = text;
    }
  }
}

// Only the first number is compared. The result is built from the stored list, not the copy's, so
// the record's further entries and the rest of its first entry survive the edit. A copy without
// numbers stores nothing and so never clears the record's list.
std::optional<std::vector<vdb::ContactInfo_t>> PhoneListToStore(const vdb::Waypoint_t& stored,
                                                                const vdb::Waypoint_t& copy) {
  if (copy.phoneNumbers.empty()) return std::nullopt;
  if (stored.phoneNumbers.empty()) return copy.phoneNumbers;
  if (stored.phoneNumbers.front().number == copy.phoneNumbers.front().number) return std::nullopt;
  std::vector<vdb::ContactInfo_t> list = stored.phoneNumbers;
  list.front().number = copy.phoneNumbers.front().number;
  return list;
}

bool IsOfferedDisplayMode(std::int32_t mode) {
  return mode == vdb::kDisplaySymbol || mode == vdb::kDisplaySymbolAndName || mode == vdb::kDisplaySymbolAndComment;
}

std::int32_t MergeDisplayMode(const WaypointCopies_t& copies) {
  if (copies.empty()) return kNoCommonDisplayMode;
  const std::int32_t first = copies.front()->displayMode;
  for (const vdb::Waypoint_t* copy : copies) {
    if (copy->displayMode != first) return kNoCommonDisplayMode;
  }
  return first;
}

// With category masks 0x0005 and 0x0001, index 0 is checked, index 2 indeterminate and index 1
// unchecked. No copies give unchecked, because that test comes before the one on all, which is
// still true then.
CategoryState_t MergeCategory(const WaypointCopies_t& copies, unsigned index) {
  CheckCategoryIndex(index);
  bool some = false;
  bool all = true;
  for (const vdb::Waypoint_t* copy : copies) {
    const bool has = (copy->categories >> index) & 1u;
    some = some || has;
    all = all && has;
  }
  if (!some) return kCategoryUnchecked;
  return all ? kCategoryChecked : kCategoryIndeterminate;
}

void ApplyCategoryState(const std::vector<vdb::Waypoint_t*>& copies, unsigned index, CategoryState_t state) {
  CheckCategoryIndex(index);
  glo::Assert(state >= kCategoryUnchecked && state <= kCategoryIndeterminate, __FILE__, __LINE__);
  if (state == kCategoryIndeterminate) return;
  const auto bit = static_cast<std::uint16_t>(1u << index);
  for (vdb::Waypoint_t* copy : copies) {
    copy->categories = state == kCategoryChecked ? static_cast<std::uint16_t>(copy->categories | bit)
                                                 : static_cast<std::uint16_t>(copy->categories & ~bit);
  }
}

// Only 3 is changed, to 1, so that a following ApplyCategoryState clears the bit instead of
// leaving the copies as they are.
CategoryState_t AfterCategoryClick(CategoryState_t listState) {
  return listState == kCategoryIndeterminate ? kCategoryUnchecked : listState;
}

// An empty list means that the copies agree on having no links, or that there are no copies;
// nullopt means that they differ. Order counts: the same links in another order are a difference.
std::optional<std::vector<std::wstring>> MergeLinks(const WaypointCopies_t& copies) {
  if (copies.empty()) return std::vector<std::wstring>();
  for (const vdb::Waypoint_t* copy : copies) {
    if (copy->links != copies.front()->links) return std::nullopt;
  }
  return copies.front()->links;
}

}  // namespace vd
