/*
 * Translates between command ids and window ids. Commands below 0x7FFF keep their number; higher
 * ones are replaced by kFirstMappedId plus their index in one sorted table, which the way back
 * indexes directly. Inserting an entry therefore shifts the window ids of all later ones.
 */
#include "VD_CommandIds.h"

#include <algorithm>
#include <iterator>

#include "glo/GLO_Exception.h"

namespace vd {

namespace {

// Every command from 0x7FFF up that the program handles, in ascending order;
// an id's place in this list gives its window-system id.
constexpr unsigned kHighCommands[] = {
    32810, 32818, 32819, 32820, 32821, 32822, 32823, 32824, 32838, 32850, 32862, 32863, 32867, 32869, 32870, 32886, 32891, 32896, 32897, 32899, 32900, 32901, 32902, cmd::kViewInGoogleEarth, 32909, cmd::kShowMiniMap, 32912,
    cmd::kFileNew, cmd::kFileOpen, 57602, cmd::kFileSave, cmd::kFileSaveAs, 57605, cmd::kFilePrintSetup,
    cmd::kFilePrint, cmd::kFilePrintDirect, cmd::kFilePrintPreview,
    cmd::kFileMru1, cmd::kFileMru1 + 1, cmd::kFileMru1 + 2, cmd::kFileMru1 + 3, cmd::kFileMru1 + 4,
    cmd::kFileMru1 + 5, cmd::kFileMru1 + 6, cmd::kFileMru1 + 7, cmd::kFileMru1 + 8, cmd::kFileMru1 + 9,
    cmd::kFileMru1 + 10, cmd::kFileMru1 + 11, cmd::kFileMru1 + 12, cmd::kFileMru1 + 13, cmd::kFileMru1 + 14,
    cmd::kFileMru1 + 15,
    cmd::kEditCopy, cmd::kEditCut, cmd::kEditPaste, cmd::kEditUndo, cmd::kEditRedo,
    cmd::kAppAbout, cmd::kAppExit, cmd::kHelpIndex, cmd::kHelpFinder, cmd::kHelp,
    59392, 59393,
};
// The binary search in ToWindowId relies on ascending order, so an entry put in the wrong place
// stops the build.
static_assert(std::is_sorted(std::begin(kHighCommands), std::end(kHighCommands)));
constexpr unsigned kLowestHighCommand = 0x7FFF;

}  // namespace

int ToWindowId(unsigned command) {
  if (command < kLowestHighCommand) return static_cast<int>(command);
  const auto* found = std::lower_bound(std::begin(kHighCommands), std::end(kHighCommands), command);
  // The end test has to come first: a command above the last entry makes lower_bound return the
  // end, which must not be dereferenced.
  glo::Assert(found != std::end(kHighCommands) && *found == command, __FILE__, __LINE__);
  return kFirstMappedId + static_cast<int>(found - std::begin(kHighCommands));
}

unsigned FromWindowId(int id) {
  const int count = static_cast<int>(std::size(kHighCommands));
  // The first entry, 32810, corresponds to kFirstMappedId and 32818 to the id after it. Ids
  // outside the mapped range pass through unchanged, so low commands must not have numbers inside
  // it.
  if (id >= kFirstMappedId && id < kFirstMappedId + count) return kHighCommands[id - kFirstMappedId];
  return static_cast<unsigned>(id);
}

}  // namespace vd
