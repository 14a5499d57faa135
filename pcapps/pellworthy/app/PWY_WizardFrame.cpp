#include "PWY_WizardFrame.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

wxImage LoadPicture(unsigned id, const wchar_t* type) {
  return afx::ToWxImage(*gdi::LoadResourceImage(static_cast<int>(id), type));
}

}  // namespace

WizardFrame_t::WizardFrame_t()
    : afx::NoRegDialog_t(kWizardFrameTemplate, nullptr, wxString(win::GetAppMetaData().GetProductName())) {
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(LoadPicture(kProgramIcon, L"ICON")));
  SetIcon(icon);
}

void WizardFrame_t::OnInitDialog() {
  const wxBitmap banner(LoadPicture(kBannerBitmap, L"PNG"));
  wxPanel* layout = afx::LoadPackTemplate(this, kWizardFrameTemplate);
  wxWindow* bannerArea = layout != nullptr ? FindWindow(kIdcBanner) : nullptr;
  wxStaticText* text = layout != nullptr ? dynamic_cast<wxStaticText*>(FindWindow(kIdcWizardText)) : nullptr;
  if (bannerArea == nullptr || text == nullptr || FindWindow(win::kIdCancel) == nullptr) {
    // The pack's template lacks a control the frame needs: its own layout.
    if (layout != nullptr) layout->Destroy();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    bannerArea = new wxPanel(this, kIdcBanner);
    row->Add(bannerArea, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    text = new wxStaticText(this, kIdcWizardText, wxString());
    column->Add(text, 1, wxALL | wxEXPAND, 12);
    column->Add(new wxButton(this, win::kIdCancel, "Cancel"), 0, wxALL | wxALIGN_RIGHT, 12);
    row->Add(column, 1, wxEXPAND);
    SetSizerAndFit(row);
  }
  bannerArea->SetMinSize(banner.GetSize());
  bannerArea->SetSize(banner.GetSize());
  bannerArea->Bind(wxEVT_PAINT, [bannerArea, banner](wxPaintEvent&) {
    wxPaintDC dc(bannerArea);
    dc.DrawBitmap(banner, 0, 0, false);
  });
  const wxSize client = GetClientSize();
  SetClientSize(wxSize(std::max(client.GetWidth(), banner.GetWidth()), std::max(client.GetHeight(), banner.GetHeight())));
  text->SetLabel(win::ResourceString_t(kWizardStandInMessage, __FILE__, __LINE__)
                     .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__));
  text->Wrap(text->GetSize().GetWidth());
  FindWindow(win::kIdCancel)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
  afx::NoRegDialog_t::OnInitDialog();
}

void WizardFrame_t::BringForward() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

}  // namespace app
