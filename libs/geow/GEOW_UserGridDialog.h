#pragma once
// The window of the "User Defined Grid Properties" dialog (template 5402)
// over its model: four edits that show the model's texts and pass the user's
// typing on; OK and Cancel are the model's.

#include "geo/GEO_UserGridDialog.h"
#include "geow/impl/GEOW_ModelDialog.h"

namespace geow {

class UserGridDialog_t : public impl::ModelDialog_t {
 public:
  static constexpr unsigned kTemplateId = 5402;

  // The model outlives the window; the caller reads its result afterwards.
  UserGridDialog_t(geo::UserGridDialog_t& model, wxWindow* parent);

 private:
  bool Accept() override;
  void Reject() override;

  geo::UserGridDialog_t& m_model;
};

}  // namespace geow
