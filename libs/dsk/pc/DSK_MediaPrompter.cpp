/*
 * Shows the prompt as a message box and hands back the pressed button.
 */
#include "dsk/pc/DSK_MediaPrompter.h"

#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace dsk {

int MediaPrompter_t::Prompt(const std::wstring& message, const std::wstring& drive) {
  std::wstring text = message;
  const std::size_t at = text.find(L"%s");
  // A text without "%s" is shown as it is, and a second "%s" stays in it.
  if (at != std::wstring::npos) text.replace(at, 2, drive);
  const std::wstring caption = win::ResourceString_t(4600, __FILE__, __LINE__).Get();
  return win::ShowMessageBox(nullptr, text, caption,
                             win::kMbOkCancel | win::kMbIconWarning | win::kMbTopmost | win::kMbTaskModal);
}

}  // namespace dsk
