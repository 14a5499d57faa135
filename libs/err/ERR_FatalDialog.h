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
  explicit FatalDialog_t(const glo::Exception_t& e);
  void Report(const std::string& sourceFile, unsigned line, const std::wstring& message, const std::string& detail,
              const std::wstring& extra) override;
};

}  // namespace err
