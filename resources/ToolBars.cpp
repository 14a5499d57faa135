/*
 * Holds constant tables of tool-bar commands and finds a bar by id with a binary search. Bar()
 * wraps each command array into an entry of kToolBars, and the entries point to the arrays instead
 * of copying them.
 */
#include "vdres/ToolBars.h"

#include <algorithm>
#include <iterator>

namespace vdres {

namespace {
// Main window: View, Tools, Find, File, Transfer, Track Edit and Edit.
const unsigned kView141[] = {0, 9183, 9184, 0, 0};
const unsigned kTools140[] = {124, 0, 9186, 9198, 0, 8712, 8709, 8707, 0, 8713};
const unsigned kFind212[] = {9197, 32869, 32870};
const unsigned kFile144[] = {57600, 57601, 57603, 57608};
const unsigned kTransfer201[] = {32897, 32896};
const unsigned kTrackEdit226[] = {9386, 9387, 9388, 9389, 9390};
const unsigned kEdit8702[] = {57635, 57634, 57637, 9190, 57643, 57644};
// The route's via-point page: moving points, and editing the list.
const unsigned kMove8737[] = {9242, 9243};
const unsigned kStopsEdit9267[] = {9241, 9240, 9239, 9238, 9237, 9236, 0, 9245, 9246, 9247};
// The elevation profile.
const unsigned kProfile9262[] = {9263, 9264, 9295, 0, 9296, 9297};
// The Manage Route Avoidances dialog.
const unsigned kAvoidances11104[] = {11106, 11107, 11108, 0, 11113, 0, 11109, 11119, 11120, 11121};

// N is deduced from the array, so the count always fits and includes separators: kView141 gives 5.
// The height is 19 for every bar.
template <std::size_t N>
constexpr ToolBarResource_t Bar(unsigned id, unsigned short width, const unsigned (&commands)[N]) {
  return ToolBarResource_t{id, width, 19, commands, N};
}
}  // namespace

// Keep the ids ascending, whatever the array names suggest: lower_bound can miss an entry that is
// out of order.
const ToolBarResource_t kToolBars[] = {
    Bar(140, 19, kTools140),   Bar(141, 19, kView141),     Bar(144, 19, kFile144),
    Bar(201, 19, kTransfer201), Bar(212, 19, kFind212),     Bar(226, 19, kTrackEdit226),
    Bar(8702, 19, kEdit8702),  Bar(8737, 18, kMove8737),   Bar(9262, 19, kProfile9262),
    Bar(9267, 19, kStopsEdit9267), Bar(11104, 19, kAvoidances11104),
};
const std::size_t kToolBarCount = std::size(kToolBars);

const ToolBarResource_t* FindToolBar(unsigned id) {
  const ToolBarResource_t* end = kToolBars + kToolBarCount;
  const ToolBarResource_t* it =
      std::lower_bound(kToolBars, end, id, [](const ToolBarResource_t& r, unsigned key) { return r.id < key; });
  // lower_bound stops at the first id not below the key, so 142 lands on 144 and 12000 on the end;
  // both give null.
  return it != end && it->id == id ? it : nullptr;
}

}  // namespace vdres
