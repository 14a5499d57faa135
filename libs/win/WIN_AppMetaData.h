#pragma once
// The program's own metadata: product name, version and the build's identity.
// Fixed at build time (CMake generates vdres::kVardentisBuild; another
// program of the tree names its own with UseProgramBuild).

#include <string>

#include "glo/GLO_Optional.h"

#include "win/WIN_FileMetaData.h"

namespace vdres {
struct BuildInfo_t;
}

namespace win {

class AppMetaData_t {
 public:
  explicit AppMetaData_t(const vdres::BuildInfo_t& build);

  const std::wstring& GetProductName() const { return m_productName; }
  const std::wstring& GetInternalName() const { return m_internalName; }
  const VersionNumbers_t& GetVersion() const { return m_version; }
  const std::wstring& GetPartNumber() const { return m_partNumber; }
  const std::wstring& GetBetaEmail() const { return m_betaEmail; }
  const std::wstring& GetBuildDateText() const { return m_buildDate; }
  const std::wstring& GetBuildTimeText() const { return m_buildTime; }
  const std::wstring& GetBuildAccount() const { return m_buildAccount; }
  const std::wstring& GetOfficialBuildAccount() const { return m_officialAccount; }
  const std::wstring& GetClassNameGuid() const { return m_classNameGuid; }
  const std::wstring& GetBuildType() const { return m_buildType; }
  const std::wstring& GetLegalCopyright() const { return m_legalCopyright; }
  // The language pack's file name, empty when the program has none of its own.
  const std::wstring& GetResourceFilename() const { return m_resourceFilename; }

  bool IsRelease() const;
  // The build account equals the configured official account, ignoring case.
  bool IsOfficialBuild() const;
  // "6.16.3" for a release; "6.16.3.1234 Beta" for other build types.
  std::wstring GetVersionText() const;
  // Internal and Alpha builds: build date + " " + build time.
  glo::Optional_t<std::wstring> GetBuildStamp() const;
  // Internal builds: "(" + account + ")".
  glo::Optional_t<std::wstring> GetBuildAccountText() const;
  // Internal, Alpha and Beta builds: the revision.
  glo::Optional_t<std::wstring> GetRevisionText() const;

 private:
  std::wstring m_productName, m_internalName, m_partNumber, m_betaEmail, m_buildDate, m_buildTime,
      m_buildAccount, m_officialAccount, m_classNameGuid, m_buildType, m_legalCopyright, m_revision,
      m_resourceFilename;
  VersionNumbers_t m_version;
};

// The program's metadata, built on first use.
const AppMetaData_t& GetAppMetaData();
// Names the build of the running program (Vardentis's by default). Called
// first thing in main, before anything reads the metadata: a call after it
// has been read is a failed check (glo::Assert_t).
void UseProgramBuild(const vdres::BuildInfo_t& build);

// The language of the registered resource module: the pack's translation, or
// 0x0409 (English, United States) for the program's own table. Computed once.
std::uint16_t GetResourceLanguageId();
// The ANSI code page of that language: the code page in which texts of the
// resource module are handed to narrow-text consumers.
unsigned GetResourceCodePage();

}  // namespace win
