#pragma once
// A static text whose owner sets its colour, background, weight and
// underline. Without a background colour it is transparent: the parent's
// colour shows around the text.

#include <wx/stattext.h>

#include <optional>
#include <string>

#include "afx/AFX_Controls.h"

namespace afx {

class Static_t : public Ctrl_t<wxStaticText> {
 public:
  // Binds the dialog item and takes its text.
  virtual void Initialize(wxWindow* parent, int controlId);
  virtual ~Static_t() = default;

  const std::wstring& GetText() const { return m_text; }
  // With refreshParent set, the parent's area under the control is repainted
  // first, so no trace of the old text stays on a transparent control.
  void SetText(const std::wstring& text);
  void SetTextColour(const wxColour& colour);
  // An empty colour makes the control transparent.
  void SetBackground(const std::optional<wxColour>& colour);
  void SetBold(bool bold);
  void SetUnderline(bool underline);
  void SetRefreshParent(bool refresh) { m_refreshParent = refresh; }

  bool IsTransparent() const { return !m_background.has_value(); }

 private:
  void ApplyFont();

  wxWindow* m_parent = nullptr;
  std::wstring m_text;
  std::optional<wxColour> m_background;
  bool m_bold = false;
  bool m_underline = false;
  bool m_refreshParent = false;
};

}  // namespace afx
