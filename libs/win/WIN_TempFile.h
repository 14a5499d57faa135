#pragma once
// Temporary files that delete themselves, in the program's private temporary
// folder.

#include <string>
#include <vector>

#include "glo/GLO_SmartPtr.h"

namespace win {

class SmartTempFile_t : public glo::RefCounter_t {
 public:
  // The name is the folder + the first three characters of the prefix + the
  // number in upper-case hexadecimal + ".tmp" ("tmp1A2F.tmp"). With number 0
  // a free number is chosen and the empty file is created exclusively (never
  // an existing file or a planted link); otherwise only the name is formed
  // from the number's low 16 bits. A folder the owner may not write is made
  // writable once and the creation tried again; a failure that this does not
  // repair throws win::Error_t whose message ends with "\n" and the folder.
  SmartTempFile_t(const std::wstring& prefix, unsigned number);
  // Deletes the file; a failure is ignored.
  ~SmartTempFile_t() noexcept(false) override;

  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

using SmartTempFileList_t = std::vector<glo::SmartPtr_t<SmartTempFile_t>>;

// Makes a temporary file, keeps it in the list (it lives as long as the list
// holds it) and answers its path.
std::wstring CreateSmartTempFile(SmartTempFileList_t& list, const std::wstring& prefix, unsigned number);

}  // namespace win
