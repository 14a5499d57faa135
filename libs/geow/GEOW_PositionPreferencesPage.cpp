#include "geow/GEOW_PositionPreferencesPage.h"

#include <wx/button.h>
#include <wx/choice.h>

#include "geow/GEOW_LoranTDDialog.h"
#include "geow/GEOW_UserDatumDialog.h"
#include "geow/GEOW_UserGridDialog.h"
#include "geow/impl/GEOW_DialogSupport.h"

namespace geow {

using PageModel_t = geo::PositionPreferencesPage_t;

PositionPreferencesPage_t::PositionPreferencesPage_t(wxWindow* book, geo::Settings_t& settings)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::make_unique<PageModel_t>(settings)) {
  Build();
}

PositionPreferencesPage_t::PositionPreferencesPage_t(wxWindow* book)
    : afx::PropertyPage_t(book, kTemplateId), m_model(std::make_unique<PageModel_t>()) {
  Build();
}

PositionPreferencesPage_t::~PositionPreferencesPage_t() = default;

void PositionPreferencesPage_t::Build() {
  SetClientSize(impl::DlgSize(*this, {0, 0, 316, 182}));
  impl::AddLabel(*this, "Grid : ", {54, 23, 20, 8});
  impl::AddLabel(*this, "Datum : ", {46, 54, 28, 8});
  // Drop-down lists: the height of the template is that of the open list.
  const impl::DlgRect_t grid{77, 20, 110, 14};
  const impl::DlgRect_t datum{77, 52, 110, 14};
  new wxChoice(this, PageModel_t::kGridBox, impl::DlgPos(*this, grid), impl::DlgSize(*this, grid));
  new wxChoice(this, PageModel_t::kDatumBox, impl::DlgPos(*this, datum), impl::DlgSize(*this, datum));
  const impl::DlgRect_t gridButton{191, 19, 50, 14};
  const impl::DlgRect_t datumButton{191, 51, 50, 14};
  new wxButton(this, PageModel_t::kGridProperties, "Properties...", impl::DlgPos(*this, gridButton),
               impl::DlgSize(*this, gridButton));
  new wxButton(this, PageModel_t::kDatumProperties, "Properties...", impl::DlgPos(*this, datumButton),
               impl::DlgSize(*this, datumButton));
  m_gridBox.Initialize(this, PageModel_t::kGridBox);
  m_datumBox.Initialize(this, PageModel_t::kDatumBox);
  m_gridProperties.Initialize(this, PageModel_t::kGridProperties);
  m_datumProperties.Initialize(this, PageModel_t::kDatumProperties);

  m_model->OnInitDialog();
  for (const auto& item : m_model->GetItems(PageModel_t::kGridBox)) m_gridBox.Add(wxString(item.text), item.value);
  for (const auto& item : m_model->GetItems(PageModel_t::kDatumBox)) m_datumBox.Add(wxString(item.text), item.value);
  ShowModel();

  // The boxes hold the model's items in the model's order, so an index of
  // the box is an index of the model's list.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    if (event.GetSelection() < 0) return;
    if (event.GetId() == PageModel_t::kGridBox) {
      m_model->SelectGrid(event.GetSelection());
    } else {
      m_model->SelectDatum(event.GetSelection());
    }
    ShowModel();
  }, PageModel_t::kGridBox, PageModel_t::kDatumBox);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model->OnGridProperties(*this);
    ShowModel();
  }, PageModel_t::kGridProperties);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_model->OnDatumProperties(*this);
    ShowModel();
  }, PageModel_t::kDatumProperties);
}

void PositionPreferencesPage_t::ShowModel() {
  m_gridBox->SetSelection(m_model->GetSelection(PageModel_t::kGridBox));
  m_datumBox->SetSelection(m_model->GetSelection(PageModel_t::kDatumBox));
  m_datumBox->Enable(m_model->IsDatumBoxEnabled());
  m_gridProperties->Show(m_model->IsVisible(PageModel_t::kGridProperties));
  m_datumProperties->Show(m_model->IsVisible(PageModel_t::kDatumProperties));
  SetModified(m_model->IsModified());
}

void PositionPreferencesPage_t::OnOK() {
  m_model->OnOK();
  ShowModel();
}

void PositionPreferencesPage_t::Run(geo::LoranTDDialog_t& dialog) {
  LoranTDDialog_t window(dialog, this);
  window.DoModal();
}

void PositionPreferencesPage_t::Run(geo::UserGridDialog_t& dialog) {
  UserGridDialog_t window(dialog, this);
  window.DoModal();
}

void PositionPreferencesPage_t::Run(geo::UserDatumDialog_t& dialog) {
  UserDatumDialog_t window(dialog, this);
  window.DoModal();
}

}  // namespace geow
