#pragma once
// The byte stack of calls to the user interface thread, and the library's
// exceptions.

#include <string>

#include "glo/GLO_Exception.h"
#include "thr/THR_Stack.h"

namespace dio {

class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

class BadStackException_t : public Exception_t {
 public:
  BadStackException_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : Exception_t(sourceFile, line, message) {}
};

// The call did not complete on the user interface thread: the callee failed
// (it is reported there), no target was registered under the key, or the
// window was destroyed before it ran the call.
class CallFailed_t : public Exception_t {
 public:
  CallFailed_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// A failed post or wait: the last error's code, its system text (language
// 1033) as the message and the code as the detail text.
class WindowsError_t : public glo::Exception_t {
 public:
  WindowsError_t(const char* sourceFile, unsigned line);
  unsigned GetErrorCode() const { return m_code; }

 private:
  unsigned m_code;
};

inline void Verify(bool condition, const char* sourceFile, unsigned line) {
  if (!condition) throw Exception_t(sourceFile, line);
}

class Stack_t : public thr::ByteStack_t {
 public:
  Stack_t() = default;
  Stack_t(const Stack_t&) = default;
  Stack_t& operator=(const Stack_t&) = default;

  // Set by the caller before the call: the callee runs it and nobody waits.
  bool oneWay = false;

  // Set on the user interface thread when the call did not complete.
  void MarkFailed() { m_failed = true; }
  bool HasFailed() const { return m_failed; }
  void ClearFailed() { m_failed = false; }

 protected:
  [[noreturn]] void ThrowShort(std::size_t requested, const char* sourceFile, unsigned line) const override;

 private:
  bool m_failed = false;
};

}  // namespace dio
