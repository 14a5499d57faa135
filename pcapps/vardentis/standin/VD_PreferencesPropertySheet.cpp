/*
 * Builds a property sheet with one page and an Apply button, and routes both ways of confirming to
 * the page's OnOK: Apply calls it while the sheet stays open, DoModal after the sheet has ended
 * with OK.
 */
#include "standin/VD_PreferencesPropertySheet.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
constexpr unsigned kTextPreferences = 8988;

wxString SheetText(unsigned id) { return wxString(win::ResourceString_t(id, __FILE__, __LINE__).Get()); }
}  // namespace

PreferencesPropertySheet_t::PreferencesPropertySheet_t(wxWindow* parent)
    : afx::PropertySheet_t(parent, SheetText(kTextPreferences)),
      m_display(new DisplayPreferencesPage_t(&GetBook())) {
  AddPage(m_display, "Display");
  AddApplyButton();
}

PreferencesPropertySheet_t::PreferencesPropertySheet_t(wxWindow* parent, DisplayPreferences_t::Sources_t sources,
                                                       DisplayPreferencesPage_t::FontChooser_t chooseFont)
    : afx::PropertySheet_t(parent, SheetText(kTextPreferences)),
      m_display(new DisplayPreferencesPage_t(&GetBook(), std::move(sources), std::move(chooseFont))) {
  AddPage(m_display, "Display");
  AddApplyButton();
}

void PreferencesPropertySheet_t::AddApplyButton() {
  // The standard button row is the sizer's last item.
  wxSizer* sizer = GetSizer();
  // The row is found by its position, so this must run before anything else is appended to the
  // sheet's sizer. An item that holds no sizer gives null, hence the check below.
  wxSizer* buttons = sizer->GetItem(sizer->GetItemCount() - 1)->GetSizer();
  auto* apply = new wxButton(this, wxID_APPLY, "&Apply");
  apply->Enable(false);
  // After OK and Cancel, which the row already holds.
  if (buttons != nullptr) buttons->Add(apply, 0, wxLEFT, 6);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_display->OnOK(); }, wxID_APPLY);
}

int PreferencesPropertySheet_t::DoModal() {
  const int result = afx::PropertySheet_t::DoModal();
  // Any other result skips OnOK, but what Apply has already applied stays applied.
  if (result == wxID_OK) m_display->OnOK();
  return result;
}

}  // namespace vd
