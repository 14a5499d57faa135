#pragma once
// The Preferences sheet (Edit, "Pre&ferences..."): the preference pages of
// the program and of the libraries in one sheet titled "Preferences". OK and
// Apply let every modified page write its settings, then tell the program:
// the preferences generation counts up, a changed position format or datum
// reaches the status bar at once, and the list pane is refreshed. The page
// shown when the sheet closes is where Edit, Preferences opens next time in
// this run.

#include <vector>

#include "dialogs/VD_DisplayPreferencesPage.h"
#include "afx/AFX_PropertySheet.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Datum.h"

namespace vd {

class PreferencesPropertySheet_t : public afx::PropertySheet_t {
 public:
  // The templates in tab order; Routing (last) only while an installed
  // product supports routing.
  static const std::vector<unsigned>& GetTemplates();

  // Opens on the page remembered from the last close (the first at first).
  explicit PreferencesPropertySheet_t(wxWindow* parent);
  // Opens on the page of the template (one of the sheet's, a failed check
  // otherwise); closing there keeps the remembered page.
  PreferencesPropertySheet_t(wxWindow* parent, unsigned startTemplate);
  // With the Display page over the given settings and font chooser (tests).
  PreferencesPropertySheet_t(wxWindow* parent, DisplayPreferences_t::Sources_t sources,
                             DisplayPreferencesPage_t::FontChooser_t chooseFont);
  ~PreferencesPropertySheet_t() override;

  // The find dialogs' Preferences...: the sheet on its "Find" page, modal.
  static constexpr unsigned kFindTemplate = 6204;
  static void ShowFindPage(wxWindow* parent);

  DisplayPreferencesPage_t& GetDisplayPage() { return *m_display; }

  // The page index Edit, Preferences opens on; kept for the run only.
  static int GetRememberedPage();
  static void SetRememberedPage(int index);

 protected:
  void OnPagesApplied() override;

 private:
  void AddPages(DisplayPreferencesPage_t* display);
  void RememberPage();

  DisplayPreferencesPage_t* m_display = nullptr;
  geo::Grids_t m_grid;
  geo::Datums_t m_datum;
  bool m_explicitStart = false;
};

}  // namespace vd
