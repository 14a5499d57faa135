/*
 * Shows map text entities in a read-only rich text control, each run with its own alignment and
 * face. The shared rules work on text with "\r\n" breaks while the control holds "\n", so text is
 * converted on its way in and out. Appending compares the old and new texts and rewrites only the
 * part that differs.
 */
#include "mapprops/MAP_TextEntityEditCtrl.h"

#include <wx/settings.h>

#include <string>

#include "afx/AFX_Dialog.h"
#include "map/features/MAP_TextEntities.h"

namespace map {

namespace {

// The control keeps "\n" line breaks where the rules count "\r\n".
std::wstring ToControlText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a "\r" directly before "\n" is dropped; a lone one is kept.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i];
  }
  return out;
}

std::wstring FromControlText(const wxString& value) {
  std::wstring out;
  for (wchar_t c : value.ToStdWstring()) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

wxTextAttrAlignment ToWxAlignment(TextAlign_t align) {
  switch (align) {
    case TextAlign_t::kRight:
      return wxTEXT_ALIGNMENT_RIGHT;
    case TextAlign_t::kCentre:
      return wxTEXT_ALIGNMENT_CENTRE;
    default:
      return wxTEXT_ALIGNMENT_LEFT;
  }
}

}  // namespace

TextEntityEditCtrl_t::TextEntityEditCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, wxString(), position, size, wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxVSCROLL) {
  Bind(wxEVT_SIZE, &TextEntityEditCtrl_t::OnSize, this);
}

// The rectangle is read before Destroy, and the old item goes first so that the id belongs to one
// control.
TextEntityEditCtrl_t* TextEntityEditCtrl_t::Replace(wxWindow* dialog, int id) {
  wxWindow* old = afx::GetDlgItem(dialog, id);
  const wxRect rect = old->GetRect();
  old->Destroy();
  return new TextEntityEditCtrl_t(dialog, id, rect.GetPosition(), rect.GetSize());
}

// Any face but the fixed one falls back to the system's GUI font.
wxString TextEntityEditCtrl_t::GetFaceName(const std::wstring& face) {
  if (face == kTextEntityFixedFace) return "DejaVu Sans Mono";
  return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
}

void TextEntityEditCtrl_t::AppendTextEntities(std::uint32_t textId, PropertyMapIntf_t& map) {
  const std::vector<TextEntity_t> entities = map.GetTextEntities(textId);
  const std::wstring before = FromControlText(GetValue());
  std::wstring text = before;
  const std::vector<TextEntityRun_t> runs = map::AppendTextEntities(text, entities, map.GetCodePage());
  if (text == before) return;
  // The rules only append and then take breaks off the end: what stays of
  // the old text keeps its look, the rest is written run by run.
  std::size_t common = 0;
  while (common < before.size() && common < text.size() && before[common] == text[common]) ++common;
  if (common > 0 && text[common - 1] == L'\r') --common;  // never split a break
  // Control positions count a break as one character: a common part "ab\r\ncd" is 6 long but keeps
  // 5.
  const long keep = static_cast<long>(ToControlText(text.substr(0, common)).size());
  if (GetLastPosition() > keep) Remove(keep, GetLastPosition());
  const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  for (const TextEntityRun_t& run : runs) {
    // A run partly kept is written from where the texts differ: start 4, length 6 and common 7
    // write 7 up to 10.
    const std::size_t from = std::max(run.start, common);
    const std::size_t to = run.start + run.length;
    if (to <= from) continue;
    // Taken from the control, since offsets in the text count breaks differently.
    const long start = GetLastPosition();
    AppendText(wxString(ToControlText(text.substr(from, to - from))));
    wxTextAttr style;
    style.SetAlignment(ToWxAlignment(run.align));
    wxFont font = base;
    font.SetFaceName(GetFaceName(run.face));
    style.SetFont(font);
    SetStyle(start, GetLastPosition(), style);
  }
  // Appending leaves the insertion point at the end; this returns it to the beginning.
  SetInsertionPoint(0);
}

void TextEntityEditCtrl_t::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Aligned paragraphs are laid out again for the new width.
  Refresh();
}

}  // namespace map
