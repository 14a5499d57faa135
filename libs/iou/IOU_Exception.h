#pragma once
// The USB link's errors: communications errors, so callers take them for a
// device that did not answer.

#include <string>

#include "glo/GLO_Exception.h"

namespace iou {

// Any failure of the USB link or its transport; the message is the system's
// text where there is one.
class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// The transport speaks a newer interface than this link (1).
class FutureApi_t : public Exception_t {
 public:
  FutureApi_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// No connected unit has the unit id asked for (it was unplugged, or it is
// not on the USB link protocol).
class DeviceNotFound_t : public Exception_t {
 public:
  DeviceNotFound_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

}  // namespace iou
