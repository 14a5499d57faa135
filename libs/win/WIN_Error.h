#pragma once
// The failure of a system call, carried as the Win32-equivalent error code and
// its English text, so messages and error reports read as they always have.

#include <string>

#include "glo/GLO_Exception.h"

namespace win {

// Win32 error codes that our system layer produces.
enum : unsigned {
  kErrorSuccess = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorInvalidData = 13,
  kErrorOutOfMemory = 14,
  kErrorNotReady = 21,
  kErrorWriteFault = 29,
  kErrorReadFault = 30,
  kErrorGenFailure = 31,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorHandleEof = 38,
  kErrorNotSupported = 50,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorBrokenPipe = 109,
  kErrorDiskFull = 112,
  kErrorInsufficientBuffer = 122,
  kErrorInvalidName = 123,
  kErrorModNotFound = 126,
  kErrorProcNotFound = 127,
  kErrorDirNotEmpty = 145,
  kErrorBusy = 170,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorFileTooLarge = 223,
  kErrorMoreData = 234,
  kErrorWaitTimeout = 258,
  kErrorNoMoreItems = 259,
  kErrorOperationAborted = 995,
  kErrorIoPending = 997,
  kErrorNoUnicodeTranslation = 1113,
  kErrorDeviceNotConnected = 1167,
  kErrorNotFound = 1168,
  kErrorCancelled = 1223,
  kErrorTimeout = 1460,
  kErrorResourceNameNotFound = 1814,
  kErrorResourceTypeNotFound = 1813,
  kErrorInvalidWindowHandle = 1400,
  kErrorClipboardNotOpen = 1418,
  kErrorInvalidThreadId = 1444,
};

// The thread's last error, as GetLastError gave it: our system layer sets it
// after a failed call (see SetLastErrorFromErrno).
unsigned GetLastError();
void SetLastError(unsigned code);
// Maps errno to the Win32-equivalent code, stores it as the last error and returns it.
unsigned SetLastErrorFromErrno(int err);
unsigned ErrnoToWin32(int err);

// The system's English text for a code (ends with "\r\n"), or an empty text
// for a code the system has no text for.
std::wstring GetSystemErrorText(unsigned code, unsigned languageId = 1033);
// "Windows Error Code: " + code + "\n" + the system's text.
std::wstring GetErrorDescription(unsigned code);

class Error_t : public glo::Exception_t {
 public:
  Error_t(const char* sourceFile, unsigned line);  // code = GetLastError()
  Error_t(const char* sourceFile, unsigned line, unsigned code);
  unsigned GetErrorCode() const { return m_code; }

 private:
  unsigned m_code;
};

class FileError_t : public Error_t {
 public:
  FileError_t(const char* sourceFile, unsigned line, const std::wstring& path);
  FileError_t(const char* sourceFile, unsigned line, const std::wstring& path, unsigned code);
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

}  // namespace win
