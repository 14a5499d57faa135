/*
 * Turns the narrow build-time texts of one BuildInfo_t into wide strings and derives from them
 * what the program shows about its version. Which build is used is held in an atomic pointer until
 * the first GetAppMetaData call, which builds the single instance and closes the choice. The build
 * type text governs how much detail the derived texts give. The language of the resource module is
 * likewise found once and kept, and the code page follows from it.
 */
#include "win/WIN_AppMetaData.h"

#include <atomic>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceModule.h"

namespace win {
namespace {

// Build-time texts are ASCII; anything else becomes "?".
std::wstring FromBuildText(const char* text) {
  // A null text gives an empty string, so a build may leave out what it does not have.
  return text ? glo::ToWideString(std::string(text), GetAsciiCodePage()) : std::wstring();
}

}  // namespace

AppMetaData_t::AppMetaData_t(const vdres::BuildInfo_t& build)
    : m_productName(FromBuildText(build.productName)),
      m_internalName(FromBuildText(build.internalName)),
      m_partNumber(FromBuildText(build.partNumber)),
      m_betaEmail(FromBuildText(build.betaEmail)),
      m_buildDate(FromBuildText(build.buildDate)),
      m_buildTime(FromBuildText(build.buildTime)),
      m_buildAccount(FromBuildText(build.buildAccount)),
      m_officialAccount(FromBuildText(build.officialBuildAccount)),
      m_classNameGuid(FromBuildText(build.classNameGuid)),
      m_buildType(FromBuildText(build.buildType)),
      m_legalCopyright(FromBuildText(build.legalCopyright)),
      m_revision(FromBuildText(build.revisionText)),
      m_resourceFilename(FromBuildText(build.resourceFilename)),
      m_version{build.major, build.minor, build.build, build.revision} {}

// The comparison is exact, including case. Any other build type, even an unknown one, is treated
// as not a release.
bool AppMetaData_t::IsRelease() const { return m_buildType == L"Release"; }

bool AppMetaData_t::IsOfficialBuild() const {
  // Without the check for empty, a build with neither account set would count as official, since
  // two empty texts are equal.
  return !m_officialAccount.empty() && glo::CompareNoCase(GetLocaleUserDefault(), m_buildAccount, m_officialAccount, __FILE__, __LINE__) == 0;
}

std::wstring AppMetaData_t::GetVersionText() const {
  std::wstring text = std::to_wstring(m_version.major) + L"." + std::to_wstring(m_version.minor) + L"." +
                      std::to_wstring(m_version.build);
  if (!IsRelease()) text += L"." + std::to_wstring(m_version.revision) + L" " + m_buildType;
  return text;
}

glo::Optional_t<std::wstring> AppMetaData_t::GetBuildStamp() const {
  if (m_buildType == L"Internal" || m_buildType == L"Alpha") return m_buildDate + L" " + m_buildTime;
  return {};
}

glo::Optional_t<std::wstring> AppMetaData_t::GetBuildAccountText() const {
  if (m_buildType == L"Internal") return L"(" + m_buildAccount + L")";
  return {};
}

glo::Optional_t<std::wstring> AppMetaData_t::GetRevisionText() const {
  // This is the revision as text from the build data, not the number that GetVersionText appends.
  if (m_buildType == L"Internal" || m_buildType == L"Alpha" || m_buildType == L"Beta") return m_revision;
  return {};
}

namespace {

// Only the address is kept, so a build named with UseProgramBuild has to live until the metadata
// is first read. After that the texts are copies.
std::atomic<const vdres::BuildInfo_t*> g_programBuild{&vdres::kVardentisBuild};
std::atomic<bool> g_metaDataRead{false};

}  // namespace

void UseProgramBuild(const vdres::BuildInfo_t& build) {
  glo::Assert(!g_metaDataRead.load(), __FILE__, __LINE__);
  g_programBuild.store(&build);
}

const AppMetaData_t& GetAppMetaData() {
  static const AppMetaData_t metaData = [] {
    // Set before the pointer is loaded, so that a later UseProgramBuild fails its check instead of
    // being silently ignored.
    g_metaDataRead.store(true);
    return AppMetaData_t(*g_programBuild.load());
  }();
  return metaData;
}

std::uint16_t GetResourceLanguageId() {
  // The first call fixes the answer for the rest of the run, so the resource module must be
  // registered before it.
  static const std::uint16_t language = [] {
    ModuleHandle_t module = GetResourceModule();
    // The program's own module needs no file lookup; only another module has its language read
    // from its file's metadata.
    if (module == GetProgramModule()) return std::uint16_t{0x0409};
    return FileMetaData_t(GetModuleFilePath(module)).GetLanguage();
  }();
  return language;
}

unsigned GetResourceCodePage() { return GetAnsiCodePageOf(GetResourceLanguageId()); }

}  // namespace win
