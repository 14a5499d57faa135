#pragma once
// The window of the "Position" preference page (template 5383) over its
// model: the grid and datum boxes and the two "Properties..." buttons show
// the model's state and pass the user's choices on; the buttons open the
// parameter dialogs' windows. The sheet's OK or Apply reaches the model
// through OnOK.

#include <memory>

#include "afx/AFX_ComboBox.h"
#include "afx/AFX_PropertySheet.h"
#include "geo/GEO_PositionPreferencesPage.h"

class wxButton;

namespace geow {

class PositionPreferencesPage_t : public afx::PropertyPage_t,
                                  private geo::PositionPreferencesPage_t::DialogRunner_t {
 public:
  static constexpr unsigned kTemplateId = 5383;

  // The page on the sheet's book, over the given settings or the program's.
  PositionPreferencesPage_t(wxWindow* book, geo::Settings_t& settings);
  explicit PositionPreferencesPage_t(wxWindow* book);
  ~PositionPreferencesPage_t() override;

  void OnOK() override;

  const geo::PositionPreferencesPage_t& GetModel() const { return *m_model; }

 private:
  void Build();
  // Shows the model's selections, buttons and box state.
  void ShowModel();
  void Run(geo::LoranTDDialog_t& dialog) override;
  void Run(geo::UserGridDialog_t& dialog) override;
  void Run(geo::UserDatumDialog_t& dialog) override;

  std::unique_ptr<geo::PositionPreferencesPage_t> m_model;
  afx::ComboBox_t<std::int32_t> m_gridBox;
  afx::ComboBox_t<std::int32_t> m_datumBox;
  afx::Ctrl_t<wxButton> m_gridProperties;
  afx::Ctrl_t<wxButton> m_datumProperties;
};

}  // namespace geow
