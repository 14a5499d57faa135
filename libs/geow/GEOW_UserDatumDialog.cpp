#include "geow/GEOW_UserDatumDialog.h"

#include "geow/impl/GEOW_DialogSupport.h"

namespace geow {

using DatumModel_t = geo::UserDatumDialog_t;

UserDatumDialog_t::UserDatumDialog_t(DatumModel_t& model, wxWindow* parent)
    : impl::ModelDialog_t(kTemplateId, parent, "User Defined Datum Properties"), m_model(model) {
  SetClientSize(impl::DlgSize(*this, {0, 0, 186, 161}));
  impl::AddLabel(*this, "Note: All values are defined as WGS84 - Local", {12, 13, 161, 8}, wxALIGN_CENTRE_HORIZONTAL);
  const struct {
    const char* label;
    DatumModel_t::Control_t id;
    int labelY, editY;
    bool unit;
  } rows[] = {
      {"Delta X:", DatumModel_t::kDeltaX, 33, 31, true},
      {"Delta Y:", DatumModel_t::kDeltaY, 54, 51, true},
      {"Delta Z:", DatumModel_t::kDeltaZ, 74, 72, true},
      {"Delta Semimajor Axis:", DatumModel_t::kDeltaA, 95, 93, true},
      {"Delta Flatness:", DatumModel_t::kDeltaF, 116, 113, false},
  };
  for (const auto& row : rows) {
    impl::AddLabel(*this, row.label, {9, row.labelY, 73, 8}, wxALIGN_RIGHT);
    impl::AddEdit(*this, row.id, {87, row.editY, 50, 14});
    if (row.unit) impl::AddLabel(*this, "meters", {141, row.labelY, 32, 8});
    impl::ShowText(*this, row.id, m_model.GetText(row.id));
  }
  impl::AddOkCancel(*this, {35, 140, 50, 14}, {101, 140, 50, 14});
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    m_model.SetText(static_cast<DatumModel_t::Control_t>(event.GetId()), event.GetString().ToStdWstring());
    Refresh();
  }, DatumModel_t::kDeltaX, DatumModel_t::kDeltaF);
}

bool UserDatumDialog_t::Accept() { return impl::AcceptOrFocus(*this, m_model); }

void UserDatumDialog_t::Reject() { m_model.Cancel(); }

}  // namespace geow
