#include "PWY_WizardPage.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PWY_WizardSheet.h"
#include "glo/GLO_Exception.h"
#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"

namespace app {

WizardPage_t::WizardPage_t(WizardSheet_t& sheet, PageId_t id, unsigned templateId)
    : wxPanel(sheet.GetBookWindow(), wxID_ANY), m_sheet(sheet), m_id(id), m_templateId(templateId) {
  // The page's area: its template's size.
  SetMinSize(afx::DlgSize(*this, {0, 0, 317, 180}));
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintBanner(dc);
  });
  m_banner = wxBitmap(afx::ToWxImage(*LoadPackImage(kBannerBitmap, L"PNG")));
}

std::unique_ptr<gdi::DibSection_t> LoadPackImage(unsigned id, const wchar_t* type) {
  std::unique_ptr<gdi::DibSection_t> image;
  try {
    const glo::Optional_t<std::string> png = win::FindImageResource(win::GetResourceModule(), std::to_string(id));
    if (png.IsSet())
      image = gdi::DecodeImage(reinterpret_cast<const std::uint8_t*>(png.Get().data()), png.Get().size()).image;
  } catch (const glo::Exception_t&) {
    image.reset();
  }
  if (!image) throw gdi::ImageLoadFailed_t(__FILE__, __LINE__, static_cast<int>(id), type);
  return image;
}

WizardPage_t::~WizardPage_t() = default;

void WizardPage_t::InitDialog() {
  m_template = afx::LoadPackTemplate(this, m_templateId);
  if (m_template != nullptr) {
    // The panel covers the page: the banner goes onto it.
    m_template->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(m_template);
      PaintBanner(dc);
    });
  }
  OnInitDialog();
}

wxWindow* WizardPage_t::TemplateControl(int id) {
  wxWindow* control = m_template->FindWindow(id);
  if (control == nullptr) ThrowBadTemplate();
  return control;
}

void WizardPage_t::ThrowBadTemplate() const {
  throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(m_templateId));
}

WizardData_t& WizardPage_t::GetData() const { return m_sheet.GetData(); }

int WizardPage_t::OnWizardBack() {
  if (const std::optional<PageId_t> from = m_sheet.GetHistory().GetReturn(m_id)) {
    m_sheet.SetActivePage(*from);
    return -1;
  }
  return 0;
}

bool WizardPage_t::OnWizardFinish() {
  EndWizard(*this, win::kIdOk);
  return true;
}

void WizardPage_t::OnCancel() { EndWizard(*this, win::kIdCancel); }

wxRect WizardPage_t::BannerRect(const wxRect& control) {
  wxRect r = control;
  if (control.GetWidth() > kBannerWidth - 1) {
    r.SetWidth(kBannerWidth);
    r.SetX(control.GetX() + (control.GetWidth() - kBannerWidth) / 2);
  }
  if (control.GetHeight() >= kBannerHeight) {
    r.SetHeight(kBannerHeight);
    r.SetY(control.GetY() + (control.GetHeight() - kBannerHeight) / 2);
  }
  return r;
}

void WizardPage_t::PaintBanner(wxDC& dc) {
  wxWindow* control = FindWindow(kIdcBanner);
  if (control == nullptr || !m_banner.IsOk()) return;
  const wxRect r = BannerRect(control->GetRect());
  wxImage image = m_banner.ConvertToImage();
  image.Rescale(r.GetWidth(), r.GetHeight(), wxIMAGE_QUALITY_NORMAL);
  dc.DrawBitmap(wxBitmap(image), r.GetTopLeft(), false);
}

wxStaticText* WizardPage_t::AddText(int id, const afx::DlgRect_t& rect, const wxString& label) {
  if (m_template != nullptr) {
    if (id == wxID_ANY) return nullptr;
    auto* text = dynamic_cast<wxStaticText*>(TemplateControl(id));
    if (text == nullptr) ThrowBadTemplate();
    return text;
  }
  return new wxStaticText(this, id, label, afx::DlgPos(*this, rect), afx::DlgSize(*this, rect), wxST_NO_AUTORESIZE);
}

wxWindow* WizardPage_t::AddPlaceholder(int id, const afx::DlgRect_t& rect) {
  if (m_template != nullptr) return TemplateControl(id);
  return new wxStaticText(this, id, wxString(), afx::DlgPos(*this, rect), afx::DlgSize(*this, rect), wxST_NO_AUTORESIZE);
}

void WizardPage_t::SetText(wxWindow* control, const wxString& text) {
  auto* label = dynamic_cast<wxStaticText*>(control);
  if (label == nullptr) {
    control->SetLabel(text);
    return;
  }
  const wxSize size = label->GetSize();
  label->SetLabel(text);
  label->Wrap(size.GetWidth());
  // A text that wraps to more lines than its row holds takes the room it
  // needs below (the offline note of the download time takes two).
  label->SetSize(size.GetWidth(), std::max(size.GetHeight(), label->GetBestSize().GetHeight()));
}

}  // namespace app
