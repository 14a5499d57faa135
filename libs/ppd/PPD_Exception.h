#pragma once
// The failures of the handheld layer. Each carries the handheld's display
// name, also at the end of its message.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace ppd {

class Exception_t : public glo::CommunicationsError_t {
 public:
  // Reads the connection's name without taking a use of it: a use could
  // connect, and a failed connect would throw from inside this one.
  Exception_t(const char* sourceFile, unsigned line);
  // With a name of its own.
  Exception_t(const std::wstring& deviceName, const char* sourceFile, unsigned line);
  const std::wstring& GetDeviceName() const { return m_deviceName; }

 private:
  std::wstring m_deviceName;
};

class Error_t : public Exception_t {
 public:
  // Keeps the remote API's last error.
  Error_t(const char* sourceFile, unsigned line);
  // The same with the result of a remote call.
  Error_t(const char* sourceFile, unsigned line, std::int32_t invokeResult);
  std::uint32_t GetLastError() const { return m_lastError; }

 private:
  std::uint32_t m_lastError = 0;
};

class FileError_t : public Error_t {
 public:
  FileError_t(const char* sourceFile, unsigned line) : Error_t(sourceFile, line) {}
};

class FileNotFound_t : public Error_t {
 public:
  FileNotFound_t(const char* sourceFile, unsigned line) : Error_t(sourceFile, line) {}
};

class InitializationError_t : public Exception_t {
 public:
  InitializationError_t(const std::wstring& deviceName, const char* sourceFile, unsigned line)
      : Exception_t(deviceName, sourceFile, line) {}
};

class MemoryOverflow_t : public Exception_t {
 public:
  MemoryOverflow_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class UnknownApiVersion_t : public Exception_t {
 public:
  UnknownApiVersion_t(std::int32_t version, const char* sourceFile, unsigned line);
};

}  // namespace ppd
