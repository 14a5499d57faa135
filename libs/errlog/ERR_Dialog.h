#pragma once
// The process-wide error dialog that fatal reports are shown in, reached
// through an interface and a slot so that reporting works before, and
// without, any particular dialog.

#include <cstdint>
#include <string>

#include "errlog/ERR_ClientError.h"

namespace err {

class DialogIntf_t {
 public:
  virtual ~DialogIntf_t() = default;
  // The bare failure, when building the report failed.
  virtual void ShowError(const char* sourceFile, std::uint16_t line, const std::wstring& message,
                         const std::string& detail) = 0;
  // The full report with the text of the whole log.
  virtual void ShowMessage(const ClientError_t& record, const std::string& logText) = 0;
};

// The slot; null until start-up stores a dialog in it (the program's error
// report dialog); without one a report is only logged.
DialogIntf_t*& GetErrorDialog();

}  // namespace err
