#include "errlog/ERR_Dialog.h"

#include "err/ERR_FallbackDialog.h"
#include "err/ERR_Reporter.h"
#include "glo/GLO_StringConv.h"

namespace err {

namespace {

class FallbackErrorDialog_t : public DialogIntf_t {
 public:
  void ShowError(const char* sourceFile, std::uint16_t line, const std::wstring& message,
                 const std::string& detail) override {
    GetFallbackDialog().Report(
        Report_t{Severity_t::kFatal, sourceFile ? sourceFile : "", line, message, detail, {}, {}});
  }
  void ShowMessage(const ClientError_t& record, const std::string& /*logText*/) override {
    const ae1::SourceCodeLocation_t& where = record.GetError().exception.sourceCodeLocation;
    GetFallbackDialog().Report(Report_t{Severity_t::kFatal, glo::ToUtf8(where.sourceFileName.Get()),
                                        where.sourceFileLine.Get(), record.GetSummaryText(), {}, {}, {}});
  }
};

}  // namespace

DialogIntf_t*& GetErrorDialog() {
  static DialogIntf_t* dialog = nullptr;
  return dialog;
}

DialogIntf_t& GetFallbackErrorDialog() {
  static FallbackErrorDialog_t dialog;
  return dialog;
}

}  // namespace err
