#pragma once
// The window of the "User Defined Datum Properties" dialog (template 5400)
// over its model: the five edits show the model's texts and pass the user's
// typing on; OK and Cancel are the model's.

#include "geo/GEO_UserDatumDialog.h"
#include "geow/impl/GEOW_ModelDialog.h"

namespace geow {

class UserDatumDialog_t : public impl::ModelDialog_t {
 public:
  static constexpr unsigned kTemplateId = 5400;

  // The model outlives the window; the caller reads its result afterwards.
  UserDatumDialog_t(geo::UserDatumDialog_t& model, wxWindow* parent);

 private:
  bool Accept() override;
  void Reject() override;

  geo::UserDatumDialog_t& m_model;
};

}  // namespace geow
