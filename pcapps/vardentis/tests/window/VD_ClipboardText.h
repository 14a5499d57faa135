/*
 * Reads and writes clipboard text for the tests through the program's own clipboard classes, each
 * of which lives only for the duration of one call.
 */
#pragma once
// The Unicode text on the system clipboard, and putting some there.

#include <string>

#include "afx/AFX_Clipboard.h"
#include "win/WIN_ClipData.h"

namespace vdapptest {

inline std::wstring ClipboardText() {
  afx::IClipboard_t clipboard;
  const auto block = clipboard.GetData(afx::kCfUnicodeText);
  if (!block.IsSet()) return {};
  std::wstring text;
  // Joins little-endian byte pairs, so 0x41 0x00 gives "A"; an odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < block.Get().size(); i += 2) {
    const wchar_t unit = static_cast<wchar_t>(block.Get()[i] | (block.Get()[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

inline void PutClipboardText(const std::wstring& text) {
  afx::OClipboard_t clipboard;
  win::OWClipText_t payload(text);
  clipboard.SetData(afx::kCfUnicodeText, payload);
}

}  // namespace vdapptest
