#pragma once
// The errors of the application protocol. Exception_t and its subclass are
// communications errors; the file transfer errors are not (a refused or
// broken-off file is the device's answer, not a silent device).

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

namespace ioa {

class Exception_t : public iol::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : iol::Exception_t(sourceFile, line, message) {}
};

// No capability list could be established for the device.
class InvalidProtocolInformation_t : public Exception_t {
 public:
  InvalidProtocolInformation_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// The capability list names a record type the program does not have.
class DataTypeNotFound_t : public Exception_t {
 public:
  DataTypeNotFound_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// The unit could not compute a region's checksum (a status other than 0 in
// its answer); callers take it as a checksum that does not match.
class ChecksumFailed_t : public Exception_t {
 public:
  ChecksumFailed_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class KftpException_t : public glo::Exception_t {
 public:
  KftpException_t(const char* sourceFile, unsigned line, const std::wstring& message = {},
                  const std::string& detail = {})
      : glo::Exception_t(sourceFile, line, message, detail) {}
};

// The device refused or broke off the transfer; the message is "Code: " and
// the code, then ", " and the device's text when it gave one.
class KftpTransferError_t : public KftpException_t {
 public:
  KftpTransferError_t(std::int32_t code, const std::wstring& deviceMessage, const char* sourceFile, unsigned line);
  std::int32_t GetCode() const { return m_code; }
  const std::wstring& GetDeviceMessage() const { return m_deviceMessage; }

 private:
  std::int32_t m_code;
  std::wstring m_deviceMessage;
};

// The local file could not be opened for writing.
class KftpLocalFileError_t : public KftpException_t {
 public:
  KftpLocalFileError_t(const std::wstring& path, const char* sourceFile, unsigned line)
      : KftpException_t(sourceFile, line), m_path(path) {}
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
};

// The first answer to a request was of neither expected kind.
class KftpInternalError_t : public KftpException_t {
 public:
  KftpInternalError_t(const char* sourceFile, unsigned line) : KftpException_t(sourceFile, line) {}
};

}  // namespace ioa
