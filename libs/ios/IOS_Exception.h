#pragma once
// The errors of the serial framing and the serial link.

#include <cstdint>

#include "glo/GLO_Exception.h"

namespace ios {

class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// A received block with a wrong length or checksum; the first byte (its
// packet id) goes back in the negative acknowledgement.
class BadRcvBlock_t : public Exception_t {
 public:
  BadRcvBlock_t(std::uint8_t firstByte, const char* sourceFile, unsigned line)
      : Exception_t(sourceFile, line), m_firstByte(firstByte) {}
  std::uint8_t GetFirstByte() const { return m_firstByte; }

 private:
  std::uint8_t m_firstByte;
};

// The device did not accept a segment of a large frame.
class TransAbort_t : public Exception_t {
 public:
  TransAbort_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace ios
