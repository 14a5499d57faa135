/*
 * Composes the message of a device's transfer error, keeping code and device text separately
 * readable.
 */
#include "ioa/IOA_Exception.h"

namespace ioa {
namespace {

std::wstring TransferErrorText(std::int32_t code, const std::wstring& deviceMessage) {
  std::wstring text = L"Code: " + std::to_wstring(code);
  // Code 5 with "No file" gives "Code: 5, No file"; without device text it stays "Code: 5".
  if (!deviceMessage.empty()) text += L", " + deviceMessage;
  return text;
}

}  // namespace

KftpTransferError_t::KftpTransferError_t(std::int32_t code, const std::wstring& deviceMessage, const char* sourceFile,
                                         unsigned line)
    : KftpException_t(sourceFile, line, TransferErrorText(code, deviceMessage)),
      m_code(code),
      m_deviceMessage(deviceMessage) {}

}  // namespace ioa
