#pragma once
// The "Display" page of the Preferences sheet (template 168) over its model:
// six drop-down lists and the "Change Map &Font" button. Selections reach
// the model as they are made; the sheet's OK or Apply reaches it through
// OnOK, leaving the page through OnKillActive.

#include <memory>

#include "VD_DisplayPreferences.h"
#include "afx/AFX_PropertySheet.h"

namespace vd {

class DisplayPreferencesPage_t : public afx::PropertyPage_t {
 public:
  static constexpr unsigned kTemplateId = DisplayPreferences_t::kTemplateId;
  using FontChooser_t = DisplayPreferences_t::FontChooser_t;

  // The page over the program's settings; a new mini map size resizes the
  // main frame's mini map, and the font button runs the font dialog.
  explicit DisplayPreferencesPage_t(wxWindow* book);
  // The page over the given settings and font chooser.
  DisplayPreferencesPage_t(wxWindow* book, DisplayPreferences_t::Sources_t sources, FontChooser_t chooseFont);
  ~DisplayPreferencesPage_t() override;

  bool OnKillActive() override;
  void OnOK() override;

  const DisplayPreferences_t& GetModel() const { return *m_model; }

 private:
  void Build();
  void OnChangeMapFont();

  std::unique_ptr<DisplayPreferences_t> m_model;
  FontChooser_t m_chooseFont;
};

}  // namespace vd
