#pragma once
// The serial port errors: a short read or write, the driver's line errors
// and the failures of system calls.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace spo {

class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// Line errors as the Win32 bits (0x0008 framing, 0x0002 overrun, ...). The
// message is the text of the first bit set in table order, or "Unknown
// Communications Error: " and the value; the detail is the value.
class CommError_t : public Exception_t {
 public:
  CommError_t(std::uint32_t lineErrors, const char* sourceFile, unsigned line);
  std::uint32_t GetLineErrors() const { return m_lineErrors; }

 private:
  std::uint32_t m_lineErrors;
};

// A failed system call, by the Win32-equivalent code of the thread's last
// error (win::GetLastError) when it is built: "Windows Error Code: ", the
// code, a line break and the code's text; the detail is the code.
class CommFileError_t : public Exception_t {
 public:
  CommFileError_t(const char* sourceFile, unsigned line);
  CommFileError_t(unsigned code, const char* sourceFile, unsigned line);
  unsigned GetErrorCode() const { return m_code; }

 private:
  unsigned m_code;
};

// The message of a line-error value.
std::wstring LineErrorText(std::uint32_t lineErrors);

}  // namespace spo
