/*
 * Keeps a Win32-style last error for each thread and turns errno values into such codes, codes
 * into English texts, and codes into exceptions. After a failed system call the caller passes
 * errno to SetLastErrorFromErrno; Error_t and FileError_t then take the stored code, or one given
 * directly, and build their message from the text table. The constructors without a code depend on
 * the last error, so nothing that changes it may run between the failure and the throw.
 */
#include "win/WIN_Error.h"

#include <cerrno>
#include <string>

namespace win {
namespace {

// One value per thread, so a failure on one thread cannot replace the code another is about to
// report. It starts at 0, and nothing here clears it after a success: it means something only
// right after a failure.
thread_local unsigned t_lastError = 0;

// The texts carry no line end; GetSystemErrorText adds it. They are string literals, so the
// pointers stay valid for the whole run.
struct ErrorText_t {
  unsigned code;
  const wchar_t* text;
};

// The English system texts of the codes our layer produces.
constexpr ErrorText_t kTexts[] = {
    {kErrorSuccess, L"The operation completed successfully."},
    {kErrorInvalidFunction, L"Incorrect function."},
    {kErrorFileNotFound, L"The system cannot find the file specified."},
    {kErrorPathNotFound, L"The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, L"The system cannot open the file."},
    {kErrorAccessDenied, L"Access is denied."},
    {kErrorInvalidHandle, L"The handle is invalid."},
    {kErrorNotEnoughMemory, L"Not enough memory resources are available to process this command."},
    {kErrorInvalidData, L"The data is invalid."},
    {kErrorOutOfMemory, L"Not enough memory resources are available to complete this operation."},
    {kErrorNotReady, L"The device is not ready."},
    {kErrorWriteFault, L"The system cannot write to the specified device."},
    {kErrorReadFault, L"The system cannot read from the specified device."},
    {kErrorGenFailure, L"A device attached to the system is not functioning."},
    {kErrorSharingViolation,
     L"The process cannot access the file because it is being used by another process."},
    {kErrorLockViolation,
     L"The process cannot access the file because another process has locked a portion of the file."},
    {kErrorHandleEof, L"Reached the end of the file."},
    {kErrorNotSupported, L"The request is not supported."},
    {kErrorFileExists, L"The file exists."},
    {kErrorInvalidParameter, L"The parameter is incorrect."},
    {kErrorBrokenPipe, L"The pipe has been ended."},
    {kErrorDiskFull, L"There is not enough space on the disk."},
    {kErrorInsufficientBuffer, L"The data area passed to a system call is too small."},
    {kErrorInvalidName, L"The filename, directory name, or volume label syntax is incorrect."},
    {kErrorModNotFound, L"The specified module could not be found."},
    {kErrorProcNotFound, L"The specified procedure could not be found."},
    {kErrorDirNotEmpty, L"The directory is not empty."},
    {kErrorBusy, L"The requested resource is in use."},
    {kErrorAlreadyExists, L"Cannot create a file when that file already exists."},
    {kErrorFilenameExcedRange, L"The filename or extension is too long."},
    {kErrorFileTooLarge, L"The file size exceeds the limit allowed and cannot be saved."},
    {kErrorMoreData, L"More data is available."},
    {kErrorWaitTimeout, L"The wait operation timed out."},
    {kErrorNoMoreItems, L"No more data is available."},
    {kErrorOperationAborted,
     L"The I/O operation has been aborted because of either a thread exit or an application request."},
    {kErrorIoPending, L"Overlapped I/O operation is in progress."},
    {kErrorNoUnicodeTranslation,
     L"No mapping for the Unicode character exists in the target multi-byte code page."},
    {kErrorDeviceNotConnected, L"The device is not connected."},
    {kErrorNotFound, L"Element not found."},
    {kErrorCancelled, L"The operation was canceled by the user."},
    {kErrorInvalidWindowHandle, L"Invalid window handle."},
    {kErrorClipboardNotOpen, L"Thread does not have a clipboard open."},
    {kErrorInvalidThreadId, L"The thread identifier is invalid."},
    {kErrorTimeout, L"This operation returned because the timeout period expired."},
    {kErrorResourceTypeNotFound, L"The specified resource type cannot be found in the image file."},
    {kErrorResourceNameNotFound, L"The specified resource name cannot be found in the image file."},
};

}  // namespace

unsigned GetLastError() { return t_lastError; }
void SetLastError(unsigned code) { t_lastError = code; }

// Only translates and leaves the last error alone. Several errno values can share a code: EACCES,
// EPERM and EROFS all give kErrorAccessDenied, so the errno cannot be recovered from the result.
// On Linux EWOULDBLOCK equals EAGAIN and EOPNOTSUPP equals ENOTSUP; adding them as further cases
// would not compile.
unsigned ErrnoToWin32(int err) {
  switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EIO: return kErrorGenFailure;
    case EAGAIN: return kErrorLockViolation;
    case EEXIST: return kErrorAlreadyExists;
    case EINVAL: return kErrorInvalidParameter;
    case EPIPE: return kErrorBrokenPipe;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EFBIG: return kErrorFileTooLarge;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EBUSY:
    case ETXTBSY: return kErrorBusy;
    case ETIMEDOUT: return kErrorTimeout;
    case ECANCELED: return kErrorOperationAborted;
    case ENODEV:
    case ENXIO: return kErrorDeviceNotConnected;
    case ENOTSUP: return kErrorNotSupported;
    case EILSEQ: return kErrorNoUnicodeTranslation;
    case ELOOP: return kErrorInvalidName;
    // A card reader without its card.
    case ENOMEDIUM: return kErrorNotReady;
    // An errno without a case of its own becomes a general failure, never success.
    default: return kErrorGenFailure;
  }
}

// Takes errno as an argument, so the caller must read it before any other call can change it.
// Returning the code lets a caller store it and pass it to an exception in one expression.
unsigned SetLastErrorFromErrno(int err) {
  t_lastError = ErrnoToWin32(err);
  return t_lastError;
}

std::wstring GetSystemErrorText(unsigned code, unsigned /*languageId*/) {
  // Only English texts exist; every language falls back to them.
  for (const auto& e : kTexts)
    if (e.code == code) return std::wstring(e.text) + L"\r\n";
  return {};
}

// Code 5 gives "Windows Error Code: 5\nAccess is denied.\r\n". A code outside the table ends after
// the "\n", so the number is still reported.
std::wstring GetErrorDescription(unsigned code) {
  return L"Windows Error Code: " + std::to_wstring(code) + L"\n" + GetSystemErrorText(code, 1033);
}

// The last error is read as a constructor argument, before the base class and its strings are
// built, so work done there cannot change the code that is reported.
Error_t::Error_t(const char* sourceFile, unsigned line) : Error_t(sourceFile, line, GetLastError()) {}

// The base class receives the code twice as text, within the description and as plain digits;
// m_code keeps the number for callers that branch on it.
Error_t::Error_t(const char* sourceFile, unsigned line, unsigned code)
    : glo::Exception_t(sourceFile, line, GetErrorDescription(code), std::to_string(code)), m_code(code) {}

FileError_t::FileError_t(const char* sourceFile, unsigned line, const std::wstring& path)
    : FileError_t(sourceFile, line, path, GetLastError()) {}

FileError_t::FileError_t(const char* sourceFile, unsigned line, const std::wstring& path, unsigned code)
    : Error_t(sourceFile, line, code), m_path(path) {
  // Runs once the base is complete, so the path follows the error description. With an empty path
  // "Path: " is still appended.
  AppendMessage(L"Path: " + path);
}

}  // namespace win
