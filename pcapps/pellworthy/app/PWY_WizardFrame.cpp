#include "PWY_WizardFrame.h"

#include <wx/settings.h>
#include <wx/icon.h>

#include "PWY_AboutDialog.h"
#include "PWY_WizardPage.h"
#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace app {

wxDEFINE_EVENT(EVT_WIZARD_BUSY, wxCommandEvent);
wxDEFINE_EVENT(EVT_WIZARD_IDLE, wxCommandEvent);

void PostWizardMessage(wxWindow& window, unsigned message) {
  wxWindow* top = wxGetTopLevelParent(&window);
  if (top == nullptr) return;
  if (message == kWmWizardBusy) wxQueueEvent(top, new wxCommandEvent(EVT_WIZARD_BUSY));
  if (message == kWmWizardIdle) wxQueueEvent(top, new wxCommandEvent(EVT_WIZARD_IDLE));
}

namespace {

wxIcon ProgramIcon(int size) {
  wxImage image = afx::ToWxImage(*LoadPackImage(kProgramIcon, L"ICON"));
  if (size > 0 && (image.GetWidth() != size || image.GetHeight() != size)) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

}  // namespace

WizardFrame_t::WizardFrame_t(WizardContext_t context)
    : afx::NoRegDialog_t(kWizardFrameTemplate, nullptr, wxString(win::GetAppMetaData().GetProductName()),
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  m_sheet = new WizardSheet_t(this, std::move(context));
  Bind(EVT_WIZARD_BUSY, &WizardFrame_t::OnBusy, this);
  Bind(EVT_WIZARD_IDLE, &WizardFrame_t::OnIdle, this);
  Bind(wxEVT_CLOSE_WINDOW, &WizardFrame_t::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &WizardFrame_t::OnCharHook, this);
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { ShowSystemMenu(); });
  m_systemMenu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnSysCommand(e.GetId()); });
}

WizardFrame_t::~WizardFrame_t() = default;

void WizardFrame_t::OnInitDialog() {
  SetTitle("Pellworthy");
  // The window menu: a separator, then the about entry.
  m_systemMenu.AppendSeparator();
  m_systemMenu.Append(kIdAboutCommand, wxString(win::ResourceString_t(kAboutMenuText, __FILE__, __LINE__)
                                                    .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__)));
  // The program icon at the large and the small icon size.
  wxIconBundle icons;
  icons.AddIcon(ProgramIcon(wxSystemSettings::GetMetric(wxSYS_ICON_X, this) > 0 ? wxSystemSettings::GetMetric(wxSYS_ICON_X, this) : 32));
  icons.AddIcon(ProgramIcon(wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, this) > 0
                                ? wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, this)
                                : 16));
  SetIcons(icons);
  // The sheet inside a margin of 3 by 18 dialog units; the frame takes the
  // sheet's size plus the margin and is centred on the desktop.
  const wxSize margin = ConvertDialogToPixels(wxSize(3, 18));
  m_sheet->Fit();
  const wxSize sheet = m_sheet->GetBestSize();
  m_sheet->SetSize(wxRect(wxPoint(margin.GetWidth(), margin.GetHeight()), sheet));
  SetClientSize(sheet + margin);
  CentreOnScreen();
  afx::NoRegDialog_t::OnInitDialog();
  // The first page, activated in its final place.
  m_sheet->SetActivePage(m_sheet->GetActivePageId());
}

int WizardFrame_t::RunModal() {
  const int result = DoModal();
  if (m_failure) {
    std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    std::rethrow_exception(failure);
  }
  return result;
}

void WizardFrame_t::BringForward() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

void WizardFrame_t::OnSysCommand(int id) {
  if ((id & ~0xF) == kIdAboutCommand) {
    SimpleAboutDialog_t about(kAboutTemplate, kProgramIcon, this);
    about.DoModal();
  }
}

void WizardFrame_t::ShowSystemMenu() { PopupMenu(&m_systemMenu); }

void WizardFrame_t::OnCancel() {
  if (m_busy) return;
  EndModal(wxID_CANCEL);
}

void WizardFrame_t::OnBusy(wxCommandEvent&) {
  SetWindowStyleFlag(GetWindowStyleFlag() & ~(wxSYSTEM_MENU | wxCLOSE_BOX));
  EnableCloseButton(false);
  Refresh();
  m_busy = true;
}

void WizardFrame_t::OnIdle(wxCommandEvent&) {
  SetWindowStyleFlag(GetWindowStyleFlag() | wxSYSTEM_MENU | wxCLOSE_BOX);
  EnableCloseButton(true);
  Refresh();
  m_busy = false;
}

void WizardFrame_t::OnClose(wxCloseEvent& event) {
  if (m_busy && event.CanVeto()) {
    event.Veto();
    return;
  }
  if (m_busy) return;
  if (IsModal()) EndModal(wxID_CANCEL);
}

void WizardFrame_t::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    OnCancel();
    return;
  }
  if (event.GetKeyCode() == WXK_SPACE && event.AltDown()) {
    ShowSystemMenu();
    return;
  }
  event.Skip();
}

}  // namespace app
