#pragma once
// The window of the "Loran TD Properties" dialog (template 5404) over its
// model: the chain and station boxes and the two offset edits show the
// model's state and pass the user's choices and typing on; OK and Cancel are
// the model's.

#include <cstdint>

#include "afx/AFX_ComboBox.h"
#include "geo/GEO_LoranTDDialog.h"
#include "geow/impl/GEOW_ModelDialog.h"

namespace geow {

class LoranTDDialog_t : public impl::ModelDialog_t {
 public:
  static constexpr unsigned kTemplateId = 5404;

  // The model outlives the window; the caller reads its result afterwards.
  LoranTDDialog_t(geo::LoranTDDialog_t& model, wxWindow* parent);

 private:
  bool Accept() override;
  void Reject() override;
  void OnChoice(wxCommandEvent& event);
  // Refills the station boxes and shows the model's selections and offsets.
  void ShowModel();

  geo::LoranTDDialog_t& m_model;
  afx::ComboBox_t<std::int32_t> m_chain;
  afx::ComboBox_t<std::int32_t> m_station1;
  afx::ComboBox_t<std::int32_t> m_station2;
};

}  // namespace geow
