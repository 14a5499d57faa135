#pragma once
// The device errors that callers tell apart. The region-file and mass-storage
// failures are communications errors (the transfer worker shows them as a
// device that could not be served); the others are not.

#include <string>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"

namespace kdx {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A device description file that cannot be used: the finders skip the device.
class InvalidKorvexDeviceFile_t : public Exception_t {
 public:
  InvalidKorvexDeviceFile_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// A dialog-side send or receive whose transfer dialog was not closed by OK.
class IncompleteTransfer_t : public glo::Exception_t {
 public:
  IncompleteTransfer_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class MSTORException_t : public glo::CommunicationsError_t {
 public:
  MSTORException_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// A region file that cannot be opened or whose header or records are wrong.
class BadRegionFile_t : public glo::CommunicationsError_t {
 public:
  BadRegionFile_t(const char* sourceFile, unsigned line) : glo::CommunicationsError_t(sourceFile, line) {}
};

// A file that does not begin with a region file's signature.
class RegionFileSignature_t : public BadRegionFile_t {
 public:
  RegionFileSignature_t(const char* sourceFile, unsigned line) : BadRegionFile_t(sourceFile, line) {}
};

// A region the receiver did not store.
class RegionTranferFailure_t : public glo::CommunicationsError_t {
 public:
  RegionTranferFailure_t(const char* sourceFile, unsigned line) : glo::CommunicationsError_t(sourceFile, line) {}
};

// A file read from a device is not what it should be; the message is empty,
// the file's device path tells the user which.
class InvalidFileOnDevice_t : public glo::CommunicationsError_t {
 public:
  InvalidFileOnDevice_t(const char* sourceFile, unsigned line, const std::wstring& devicePath = {})
      : glo::CommunicationsError_t(sourceFile, line), m_devicePath(devicePath) {}
  const std::wstring& GetDevicePath() const { return m_devicePath; }

 private:
  std::wstring m_devicePath;
};

// A file operation on a removable medium failed; carries the system's code.
class RemovableMediaDeviceError_t : public win::Error_t {
 public:
  RemovableMediaDeviceError_t(const char* sourceFile, unsigned line, unsigned code)
      : win::Error_t(sourceFile, line, code) {}
};

}  // namespace kdx
