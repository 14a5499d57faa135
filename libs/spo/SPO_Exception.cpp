/*
 * Builds the messages and details of the serial errors: a line-error value is looked up in a fixed
 * table of bits, while a failed system call takes its text from win::GetErrorDescription.
 */
#include "spo/SPO_Exception.h"

#include "win/WIN_Error.h"

namespace spo {
namespace {

struct LineErrorBit_t {
  std::uint32_t bit;
  const wchar_t* text;
};

// In lookup order: the first bit set names the error.
const LineErrorBit_t kLineErrors[] = {
    {0x8000, L"The requested mode is not supported, or the hFile parameter is invalid."},
    {0x0010, L"The hardware detected a break condition."},
    {0x0800, L"A parallel device is not selected."},
    {0x0008, L"The hardware detected a framing error."},
    {0x0400, L"An I/O error occurred during communications with the device."},
    {0x1000, L"A parallel device signaled that it is out of paper."},
    {0x0002, L"A character-buffer overrun has occurred. The next character is lost."},
    {0x0200, L"A time-out occurred on a parallel device."},
    {0x0001, L"An input buffer overflow has occurred."},
    {0x0004, L"The hardware detected a parity error."},
    {0x0100, L"The application tried to transmit a character, but the output buffer was full."},
};

}  // namespace

// Several bits may be set, but one text is returned: 0x000A (framing and overrun) gives the
// framing text, because 0x0008 stands before 0x0002 in the table. Without a known bit the number
// itself is shown, so 0 gives "Unknown Communications Error: 0".
std::wstring LineErrorText(std::uint32_t lineErrors) {
  for (const LineErrorBit_t& entry : kLineErrors)
    if (lineErrors & entry.bit) return entry.text;
  return L"Unknown Communications Error: " + std::to_wstring(lineErrors);
}

CommError_t::CommError_t(std::uint32_t lineErrors, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line, LineErrorText(lineErrors)), m_lineErrors(lineErrors) {
  SetDetail(std::to_string(lineErrors));
}

// Reads the last error during construction, so nothing that could change it may run between the
// failure and the throw.
CommFileError_t::CommFileError_t(const char* sourceFile, unsigned line)
    : CommFileError_t(win::GetLastError(), sourceFile, line) {}

CommFileError_t::CommFileError_t(unsigned code, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line, win::GetErrorDescription(code)), m_code(code) {
  SetDetail(std::to_string(code));
}

}  // namespace spo
