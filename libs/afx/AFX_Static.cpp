#include "afx/AFX_Static.h"

#include "glo/GLO_Exception.h"

namespace afx {

void Static_t::Initialize(wxWindow* parent, int controlId) {
  Ctrl_t<wxStaticText>::Initialize(parent, controlId);
  m_parent = parent;
  m_text = Get()->GetLabel().ToStdWstring();
  // Transparent until the owner gives it a background: the parent paints
  // under it.
  Get()->SetBackgroundColour(wxNullColour);
}

void Static_t::SetText(const std::wstring& text) {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  if (m_refreshParent && IsTransparent() && m_parent != nullptr) {
    m_refreshParent = false;
    m_parent->RefreshRect(Get()->GetRect(), true);
  }
  m_text = text;
  Get()->SetLabel(wxString(text));
  Get()->Refresh();
}

void Static_t::SetTextColour(const wxColour& colour) {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  Get()->SetForegroundColour(colour);
  Get()->Refresh();
}

void Static_t::SetBackground(const std::optional<wxColour>& colour) {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  m_background = colour;
  Get()->SetBackgroundColour(colour ? *colour : wxNullColour);
  Get()->Refresh();
}

void Static_t::SetBold(bool bold) {
  m_bold = bold;
  ApplyFont();
}

void Static_t::SetUnderline(bool underline) {
  m_underline = underline;
  ApplyFont();
}

void Static_t::ApplyFont() {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  // Built from the parent's font each time, so turning a style off restores
  // the plain font.
  wxFont font = (m_parent != nullptr ? m_parent->GetFont() : Get()->GetFont());
  font.SetWeight(m_bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  font.SetUnderlined(m_underline);
  Get()->SetFont(font);
  Get()->Refresh();
}

}  // namespace afx
