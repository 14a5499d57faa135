#pragma once
// A static text that opens its URL with the desktop when clicked and then
// takes the look of a visited link.

#include <string>

#include "afx/AFX_Static.h"

namespace net {

class HyperLink_t : public afx::Static_t {
 public:
  // "Unable to launch web browser while trying to access the following URL:\n%1$@"
  static constexpr unsigned kIdsUnableToLaunchBrowser = 7713;
  static constexpr unsigned kIdLinkCursor = 7714;

  // Binds the dialog item, gives it the link cursor and takes its clicks.
  void Initialize(wxWindow* parent, int controlId) override;

  const std::wstring& GetUrl() const { return m_url; }
  void SetUrl(const std::wstring& url) { m_url = url; }

  // Opens the URL (a failure shows string 7713 with it, as a warning) and
  // turns the link purple and underlined, not bold.
  void OnClick();

 private:
  std::wstring m_url;
};

}  // namespace net
