#pragma once
// The waypoint dialog's descriptive fields without the dialog: what the
// fields show for one waypoint or several (a common value or a mixed
// marker) and what an edit stores. Fields the user leaves alone keep every
// waypoint's own value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vdb/records/VDB_ContactInfo.h"
#include "vdb/records/VDB_Waypoint.h"

namespace vd {

using WaypointCopies_t = std::vector<const vdb::Waypoint_t*>;
using WaypointTextField_t = std::wstring vdb::Waypoint_t::*;

// Street, city, state, postal code, country: the first copy's text, or
// "<Mixed>" when another copy's differs.
std::wstring MergeWaypointText(const WaypointCopies_t& copies, WaypointTextField_t field);
// The comment with Windows line ends, or "<Various Comments>" when the
// copies' stored comments differ.
std::wstring MergeWaypointComment(const WaypointCopies_t& copies);
// The first copy's first number (empty without one), or "<Mixed>" when a
// later copy with numbers has another first number.
std::wstring MergeWaypointPhone(const WaypointCopies_t& copies);
// The typed number becomes each copy's first number; a copy without any
// gets a new entry.
void ApplyWaypointPhone(const std::vector<vdb::Waypoint_t*>& copies, const std::wstring& text);
// The list to store for a copy against its stored record, none when
// nothing is to be stored: a first entry the record lacks, or the record's
// list with the first number replaced.
std::optional<std::vector<vdb::ContactInfo_t>> PhoneListToStore(const vdb::Waypoint_t& stored,
                                                                const vdb::Waypoint_t& copy);

// The display modes the dialog offers (0 to 2); the common mode or
// kNoCommonDisplayMode.
inline constexpr std::int32_t kNoCommonDisplayMode = 5;
bool IsOfferedDisplayMode(std::int32_t mode);
std::int32_t MergeDisplayMode(const WaypointCopies_t& copies);

// Category state images: 1 none of the copies has it, 2 all, 3 some.
enum CategoryState_t : int { kCategoryUnchecked = 1, kCategoryChecked = 2, kCategoryIndeterminate = 3 };
CategoryState_t MergeCategory(const WaypointCopies_t& copies, unsigned index);
// 1 clears the bit in every copy, 2 sets it, 3 leaves each its own.
void ApplyCategoryState(const std::vector<vdb::Waypoint_t*>& copies, unsigned index, CategoryState_t state);
// A click never leaves a category indeterminate.
CategoryState_t AfterCategoryClick(CategoryState_t listState);

// The common link list, none when the copies' lists differ.
std::optional<std::vector<std::wstring>> MergeLinks(const WaypointCopies_t& copies);

}  // namespace vd
