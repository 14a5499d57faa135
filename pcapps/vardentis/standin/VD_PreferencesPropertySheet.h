#pragma once
// The Preferences sheet (Edit, "Pre&ferences...").
//
// Stand-in until the Preferences sheet lands (Part 5.241, with its other
// pages): it holds the Display page alone. The toolkit's sheet reaches only
// its active page on OK, so this one applies its page itself: OK applies and
// closes, Apply applies and stays.

#include "VD_DisplayPreferencesPage.h"
#include "afx/AFX_PropertySheet.h"

namespace vd {

class PreferencesPropertySheet_t : public afx::PropertySheet_t {
 public:
  // The pages are built with the sheet and read the settings then.
  explicit PreferencesPropertySheet_t(wxWindow* parent);
  // The page over the given settings (tests).
  PreferencesPropertySheet_t(wxWindow* parent, DisplayPreferences_t::Sources_t sources,
                             DisplayPreferencesPage_t::FontChooser_t chooseFont);
  // Runs the sheet; after OK the page has been applied.
  int DoModal();
  DisplayPreferencesPage_t& GetDisplayPage() { return *m_display; }

 private:
  void AddApplyButton();

  DisplayPreferencesPage_t* m_display;
};

}  // namespace vd
