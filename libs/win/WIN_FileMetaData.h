#pragma once
// The version and version strings of a language pack: our stand-in for the
// version resource of a file. The program's own version comes from the build
// metadata (WIN_AppMetaData.h).

#include <cstdint>
#include <map>
#include <string>

#include "glo/GLO_Optional.h"

namespace win {

// major.minor.build.revision; two versions are equal when all four parts are.
struct VersionNumbers_t {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
  friend bool operator==(const VersionNumbers_t&, const VersionNumbers_t&) = default;
};

// Reads the version information of a language pack. A file that cannot be
// read or is not a well-formed pack throws win::FileError_t with the path.
class FileMetaData_t {
 public:
  explicit FileMetaData_t(const std::wstring& path);

  const VersionNumbers_t& GetVersion() const { return m_version; }
  // The language identifier of the pack's single translation entry.
  std::uint16_t GetLanguage() const { return m_language; }
  std::uint16_t GetCodePage() const { return m_codePage; }
  // A version string ("ProductName", "BuildType", ...); empty when absent.
  glo::Optional_t<std::wstring> GetString(const std::wstring& name) const;
  const std::wstring& GetFileName() const { return m_fileName; }

 private:
  std::wstring m_fileName;
  VersionNumbers_t m_version;
  std::uint16_t m_language = 0;
  std::uint16_t m_codePage = 0;
  std::map<std::wstring, std::wstring> m_strings;
};

}  // namespace win
