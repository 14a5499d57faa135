/*
 * Tells the user that a command is not available, naming it by its menu text stripped of menu
 * markup.
 */
#include "standin/VD_CommandDialogs.h"

#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd::standin {

namespace {
constexpr unsigned kTextNotAvailable = 38300;
}

// "Save &As...\tF12" becomes "Save As", and "Cut && Paste" becomes "Cut & Paste".
std::wstring CommandName(const std::wstring& menuText) {
  // Without a tab, find returns npos and substr takes the whole text.
  std::wstring name = menuText.substr(0, menuText.find(L'\t'));
  std::wstring plain;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // "&&" is a shown ampersand; a single one marks the mnemonic.
    if (name[i] == L'&' && i + 1 < name.size() && name[i + 1] == L'&') {
      plain += L'&';
      ++i;
    } else if (name[i] != L'&') {
      plain += name[i];
    }
  }
  // Only three separate full stops at the very end are cut; a single ellipsis character stays.
  if (plain.size() >= 3 && plain.compare(plain.size() - 3, 3, L"...") == 0) plain.resize(plain.size() - 3);
  return plain;
}

void ShowNotAvailable(const std::wstring& menuText) {
  win::ShowMessageBox(win::ResourceString_t(kTextNotAvailable, __FILE__, __LINE__)
                          .FormatArgs({CommandName(menuText), win::GetAppMetaData().GetProductName()}, __FILE__,
                                      __LINE__),
                      win::kMbOk);
}

void RunProductSlideShow() {}

}  // namespace vd::standin
