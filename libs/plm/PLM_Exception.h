#pragma once
// The failures of the Palm desktop layer. Callers tell a missing piece of the
// desktop software (the Exception_t family) from a call that answered with an
// error code (Error_t, which keeps the code).

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace plm {

// A name looked for is not there.
class Exception_t : public glo::CommunicationsError_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::CommunicationsError_t(sourceFile, line, message) {}
};

// A desktop call answered with an error code.
class Error_t : public Exception_t {
 public:
  Error_t(const char* sourceFile, unsigned line, std::int32_t code)
      : Exception_t(sourceFile, line, L"Error code: " + std::to_wstring(code)), m_code(code) {
    SetDetail(std::to_string(code));
  }
  std::int32_t GetCode() const { return m_code; }

 private:
  std::int32_t m_code;
};

class PalmMissing_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

class UserDataMissing_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

class InstaideMissing_t : public Exception_t {
 public:
  using Exception_t::Exception_t;
};

// A conduit lookup failed; not a plm::Exception_t, so the callers that take
// those to mean "no desktop software" do not swallow it.
class ConError_t : public glo::Exception_t {
 public:
  ConError_t(const char* sourceFile, unsigned line, std::int32_t code) : glo::Exception_t(sourceFile, line), m_code(code) {}
  std::int32_t GetCode() const { return m_code; }

 private:
  std::int32_t m_code;
};

}  // namespace plm
