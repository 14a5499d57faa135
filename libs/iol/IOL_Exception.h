#pragma once
// The link-layer errors. Every one is a communications error: callers take
// any of them for a device that did not answer.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"
#include "iol/IOL_Frame.h"

namespace iol {

class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// A received frame without the expected layout; the message is its dump.
class BadFrame_t : public Exception_t {
 public:
  BadFrame_t(const Frame_t& frame, const char* sourceFile, unsigned line);
  const Frame_t& GetFrame() const { return m_frame; }

 private:
  Frame_t m_frame;
};

// An exchange the device broke off. Reason 1: the serial link, waiting for
// an acknowledgement, received the frame its caller named as the abort id.
class Abort_t : public Exception_t {
 public:
  Abort_t(std::int32_t reason, const char* sourceFile, unsigned line) : Exception_t(sourceFile, line), m_reason(reason) {}
  std::int32_t GetReason() const { return m_reason; }

 private:
  std::int32_t m_reason;
};

}  // namespace iol
