/*
 * Builds the file exceptions, which keep the file name apart from the message, and the text for a
 * sharing violation.
 */
#include "fil/FIL_FileError.h"

#include "win/WIN_Error.h"

namespace fil {

FileError_t::FileError_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
    : glo::Exception_t(sourceFile, line, fileName), m_fileName(fileName) {}

FileError_t::FileError_t(const char* sourceFile, unsigned line, const std::wstring& fileName,
                         const std::wstring& message)
    : glo::Exception_t(sourceFile, line, message), m_fileName(fileName) {}

std::wstring SharingViolationMessage(const std::wstring& fileName) {
  // 1033 is the Windows language id of US English, so the text does not follow the user's
  // language.
  return fileName + L" " + win::GetSystemErrorText(win::kErrorSharingViolation, 1033);
}

}  // namespace fil
