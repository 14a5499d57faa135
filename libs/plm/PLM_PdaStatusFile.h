#pragma once
// The handheld status document of one HotSync user, or of any path.

#include <cstdint>
#include <string>

#include "xml/XML_Wildcard.h"

namespace ps1 {
class PdaStatus_t;
}

namespace plm {

class PdaStatusFile_t {
 public:
  // Nothing is read yet.
  explicit PdaStatusFile_t(const std::wstring& path) : m_path(path) {}
  struct ForUser_t {};
  // The user's document: Error_t when there is no such user or the status
  // conduit is not registered.
  PdaStatusFile_t(ForUser_t, const std::wstring& userName);

  // Parses and validates the file (no document type declaration is
  // accepted); xml::Exception_t when it is missing, malformed or invalid, or
  // its root is not a PdaStatus.
  void Load();
  // glo::Assert_t before a successful Load.
  const ps1::PdaStatus_t& GetStatus() const;
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
  xml::WildcardPtr_t m_root;
};

// The user's folder, the status conduit's folder and its file name.
std::wstring GetPdaStatusPath(std::uint32_t userId);
// The PdaStatus namespace with schema 8105 and the root "PdaStatus".
xml::SchemaMap_t GetPdaStatusSchemas();

}  // namespace plm
