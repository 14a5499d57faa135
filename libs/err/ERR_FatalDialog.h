#pragma once
// The error reporter interface and the reporter of the calling thread.

#include <string>

#include "glo/GLO_Exception.h"

namespace err {

// Shows the error-report dialog and writes the error log.
class FatalDialogIntf_t {
 public:
  virtual ~FatalDialogIntf_t() = default;
  virtual void Report(const std::string& sourceFile, unsigned line, const std::wstring& message,
                      const std::string& detail, const std::wstring& extra) = 0;
};

// The reporter of the thread that makes it (no arguments, empty extra text),
// or, made from a caught exception, a report of that exception at once.
class FatalDialog_t : public FatalDialogIntf_t {
 public:
  FatalDialog_t() = default;
  // The exception's own source file and line, message and detail.
  explicit FatalDialog_t(const glo::Exception_t& e, const std::wstring& extra = {});
  // The catch site's source file and line with the exception's message and
  // detail (a fault, for example), or with the what() text of a standard
  // exception.
  FatalDialog_t(const char* sourceFile, unsigned line, const glo::Exception_t& e, const std::wstring& extra = {});
  FatalDialog_t(const char* sourceFile, unsigned line, const std::exception& e, const std::wstring& extra = {});
  void Report(const std::string& sourceFile, unsigned line, const std::wstring& message, const std::string& detail,
              const std::wstring& extra) override;
};

}  // namespace err
