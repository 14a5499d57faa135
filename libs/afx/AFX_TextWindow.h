#pragma once
// A modal window that shows a text file read-only (product information
// files). A file that cannot be read shows "The link, <path>,  could not be
// opened." instead.

#include <string>

#include "afx/AFX_Dialog.h"
#include "glo/GLO_Optional.h"

namespace afx {

class TextWindow_t : public NoRegDialog_t {
 public:
  enum : unsigned { kTemplateId = 4137 };
  enum : int { kIdText = 4113, kIdClose = 1 };
  // Texts larger than this are shown cut at it.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  TextWindow_t(const glo::Optional_t<std::wstring>& filePath, wxWindow* parent);

  void SetTitleText(const std::wstring& title) { m_title = title; }
  void OnInitDialog() override;
  // The file's lines, read as a text stream of the system this mirrors
  // reads them (a CR before each LF dropped), each converted from the ANSI
  // code page and ended by CR LF. A missing path is a failed check.
  std::wstring ReadFileText() const;
  const std::wstring& GetText() const { return m_text; }

 private:
  void BuildControls();

  glo::Optional_t<std::wstring> m_filePath;
  std::wstring m_text;
  glo::Optional_t<std::wstring> m_title;
  unsigned m_codePage;
};

}  // namespace afx
