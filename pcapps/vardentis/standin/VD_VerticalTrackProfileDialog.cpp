/*
 * Reports the profile as not available and answers Cancel, leaving the track unread.
 */
#include "standin/VD_VerticalTrackProfileDialog.h"

#include <wx/defs.h>

#include "standin/VD_CommandDialogs.h"

namespace vd {

int VerticalTrackProfileDialog_t::DoModal() {
  standin::ShowNotAvailable(L"Show &Profile...");
  return wxID_CANCEL;
}

}  // namespace vd
