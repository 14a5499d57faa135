#include "geow/GEOW_UserGridDialog.h"

#include "geow/impl/GEOW_DialogSupport.h"

namespace geow {

using GridModel_t = geo::UserGridDialog_t;

// The template fixes the controls and the dialog's size (168 x 116 dialog
// units) but not where they sit: label, edit and unit in one row each.
UserGridDialog_t::UserGridDialog_t(GridModel_t& model, wxWindow* parent)
    : impl::ModelDialog_t(kTemplateId, parent, "User Defined Grid Properties"), m_model(model) {
  SetClientSize(impl::DlgSize(*this, {0, 0, 168, 116}));
  const struct {
    const char* label;
    GridModel_t::Control_t id;
    const char* unit;
  } rows[] = {
      {"Longitude Origin:", GridModel_t::kLongitudeOrigin, "degrees"},
      {"Scale Factor:", GridModel_t::kScaleFactor, nullptr},
      {"False Easting:", GridModel_t::kFalseEasting, "meters"},
      {"False Northing:", GridModel_t::kFalseNorthing, "meters"},
  };
  int y = 12;
  for (const auto& row : rows) {
    impl::AddLabel(*this, row.label, {7, y + 2, 60, 8}, wxALIGN_RIGHT);
    wxTextCtrl* edit = impl::AddEdit(*this, row.id, {71, y, 56, 14});
    if (row.id == GridModel_t::kLongitudeOrigin) edit->ForceUpper();
    if (row.unit != nullptr) impl::AddLabel(*this, row.unit, {131, y + 2, 32, 8});
    impl::ShowText(*this, row.id, m_model.GetText(row.id));
    y += 20;
  }
  impl::AddOkCancel(*this, {27, 95, 50, 14}, {91, 95, 50, 14});
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    m_model.SetText(static_cast<GridModel_t::Control_t>(event.GetId()), event.GetString().ToStdWstring());
  }, GridModel_t::kLongitudeOrigin, GridModel_t::kFalseNorthing);
}

bool UserGridDialog_t::Accept() { return m_model.Ok(); }

void UserGridDialog_t::Reject() { m_model.Cancel(); }

}  // namespace geow
