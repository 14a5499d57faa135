#include "dialogs/VD_AboutDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include "VD_AboutPicture.h"
#include "VD_CopyrightNotice.h"
#include "VD_DriverVersions.h"
#include "frame/VD_Images.h"
#include "afx/AFX_WindowSystem.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"

namespace vd {

namespace {

// Template 100: 260 by 66 dialog units, the buttons in a column at the
// right.
const wxSize kAboutTemplate(260, 66);
const wxSize kAboutButton(50, 14);
constexpr int kAboutButtonLeft = 203;
constexpr int kAboutButtonTops[] = {7, 25, 43};
// Template 227: 316 by 190 dialog units.
const wxSize kCopyrightTemplate(316, 190);

}  // namespace

void CentreOnMainWindow(wxWindow& window) {
  wxWindow* main = afx::GetLiveMainWindow();
  if (main == nullptr) {
    window.Centre(wxBOTH);
    return;
  }
  const wxRect frame = main->GetScreenRect();
  const wxSize size = window.GetSize();
  window.Move(frame.x + (frame.width - size.x) / 2, frame.y + (frame.height - size.y) / 2);
}

// The box draws no caption bar; the title is for the window lists and
// switchers, named as the Help menu's command that opens the box.
AboutDialog_t::AboutDialog_t(wxWindow* parent)
    : afx::NoRegDialog_t(100, parent, "About Vardentis", wxBORDER_SIMPLE) {
  SetClientSize(ConvertDialogToPixels(kAboutTemplate));
  const wxSize button = ConvertDialogToPixels(kAboutButton);
  const struct {
    int id;
    const char* text;
  } buttons[] = {{wxID_OK, "Close"}, {kCopyrightInfo, "Copyright Info..."}, {kUsbDriverVersions, "USB Driver Versions..."}};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const wxPoint at = ConvertDialogToPixels(wxPoint(kAboutButtonLeft, kAboutButtonTops[i]));
    auto* b = new wxButton(this, buttons[i].id, buttons[i].text, at, button);
    if (buttons[i].id == wxID_OK) b->SetDefault();
  }
  // The box is as wide as its picture: where the theme draws the buttons'
  // texts wider than the template's column, the column grows to the left,
  // keeping its right edge.
  int widest = button.GetWidth();
  for (const auto& b : buttons) widest = std::max(widest, FindWindow(b.id)->GetBestSize().GetWidth());
  for (const auto& b : buttons) {
    wxWindow* window = FindWindow(b.id);
    const wxRect r = window->GetRect();
    window->SetSize(r.GetRight() + 1 - widest, r.y, widest, r.height);
  }
  SetEscapeId(wxID_OK);
  m_templateHeight = GetSize().GetHeight();
  Bind(wxEVT_PAINT, &AboutDialog_t::OnPaint, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUsbDriverVersions(); }, kUsbDriverVersions);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyrightInfo(); }, kCopyrightInfo);
}

void AboutDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  for (unsigned id : {unsigned(wxID_OK), unsigned(kCopyrightInfo), unsigned(kUsbDriverVersions)}) AddControl(id, 1, 1);
  m_banner = gdi::LoadResourceImage(111, L"PNG");
  const wxSize size = GetSize();
  SetSize(wxSize(m_banner->GetWidth(), size.GetHeight() + m_banner->GetHeight()));
  CentreOnMainWindow(*this);
}

void AboutDialog_t::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  glo::Assert(m_banner != nullptr, "GLO_AutoPtr", 138);
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  gdi::DibSection_t surface(client.x, client.y);
  {
    gdi::GdiPlusRenderer_t renderer(surface);
    PaintAbout(renderer, *m_banner);
  }
  dc.DrawBitmap(wxBitmap(ToWxImage(surface)), 0, 0);
}

void AboutDialog_t::OnUsbDriverVersions() {
  try {
    win::ShowMessageBox(GetUsbDriverVersionsText(), win::kMbIconInformation);
  } catch (const glo::Exception_t& e) {
    // A driver file whose version cannot be read: said here, not left to
    // end the program.
    win::ShowMessageBox(e.GetMessage(), win::kMbIconError);
  }
}

void AboutDialog_t::OnCopyrightInfo() {
  CopyrightDialog_t dialog(nullptr);
  dialog.DoModal();
}

CopyrightDialog_t::CopyrightDialog_t(wxWindow* parent)
    : afx::NoRegDialog_t(227, parent, "Copyright Info", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  SetClientSize(ConvertDialogToPixels(kCopyrightTemplate));
  const wxPoint textAt = ConvertDialogToPixels(wxPoint(7, 7));
  const wxSize textSize = ConvertDialogToPixels(wxSize(302, 155));
  new wxTextCtrl(this, kNotice, wxString(), textAt, textSize,
                 wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN);
  auto* close = new wxButton(this, wxID_OK, "Close", ConvertDialogToPixels(wxPoint(259, 169)),
                             ConvertDialogToPixels(wxSize(50, 14)));
  close->SetDefault();
  SetEscapeId(wxID_OK);
}

void CopyrightDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  static_cast<wxTextCtrl*>(FindWindow(kNotice))
      ->SetValue(wxString(GetCopyrightNotice(win::GetAppMetaData().GetLegalCopyright())));
}

}  // namespace vd
