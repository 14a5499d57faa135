#pragma once
// The updater's about box: its version, its name in the title, the maker's
// notice, the build's date, time and label for internal and alpha builds,
// and the program icon.

#include <cstdint>
#include <string>

#include "afx/AFX_Dialog.h"
#include "glo/GLO_Optional.h"

namespace win {
class AppMetaData_t;
}

namespace app {

inline constexpr int kIdcAboutVersion = 9306, kIdcAboutNotice = 9307, kIdcAboutBuild = 9308, kIdcAboutIcon = 9312;
inline constexpr unsigned kAboutVersionText = 9310, kAboutTitleText = 9311;

struct AboutTexts_t {
  std::wstring title;
  std::wstring version;
  std::wstring notice;
  // Empty for release and beta builds.
  std::wstring build;
};
AboutTexts_t MakeAboutTexts(const win::AppMetaData_t& program);

class SimpleAboutDialog_t : public afx::NoRegDialog_t {
 public:
  SimpleAboutDialog_t(unsigned templateId, const glo::Optional_t<std::uint32_t>& icon, wxWindow* parent = nullptr);
  // The texts of another build (the tests' release and internal builds).
  SimpleAboutDialog_t(unsigned templateId, const glo::Optional_t<std::uint32_t>& icon, wxWindow* parent,
                      const win::AppMetaData_t& program);
  void OnInitDialog() override;

 private:
  glo::Optional_t<std::uint32_t> m_icon;
  const win::AppMetaData_t& m_program;
};

}  // namespace app
