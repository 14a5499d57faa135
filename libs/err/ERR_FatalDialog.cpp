/*
 * Turns an exception, or the separate parts of an error, into a fatal Report_t and passes it to
 * Submit. The constructors differ in whose source location they use: the exception's own or the
 * catch site's.
 */
#include "err/ERR_FatalDialog.h"

#include "err/ERR_Reporter.h"
#include "glo/GLO_StringConv.h"

namespace err {

namespace {
// what() texts are UTF-8 by convention, but a library may hand anything.
std::wstring WhatText(const std::exception& e) {
  const char* what = e.what();
  if (what == nullptr) return {};
  try {
    return glo::FromUtf8(what);
  } catch (...) {
    // Reached when the conversion throws. ASCII bytes are kept and each other byte becomes one
    // question mark, so "caf\xE9" reads "caf?". The cast matters where char is signed, since high
    // bytes would be negative and pass the comparison.
    std::wstring text;
    for (const char* p = what; *p != 0; ++p) text += static_cast<unsigned char>(*p) < 0x80 ? wchar_t(*p) : L'?';
    return text;
  }
}
}  // namespace

FatalDialog_t::FatalDialog_t(const glo::Exception_t& e, const std::wstring& extra) {
  Report_t r{Severity_t::kFatal, e.GetSourceFile(), e.GetLine(), e.GetMessage(), e.GetDetails(), extra,
             e.GetMiniDumpPath(), true, e.GetCallStack()};
  Submit(r);
}

FatalDialog_t::FatalDialog_t(const char* sourceFile, unsigned line, const glo::Exception_t& e,
                             const std::wstring& extra) {
  Report_t r{Severity_t::kFatal, glo::ShortSourceName(sourceFile), line, e.GetMessage(), e.GetDetails(), extra,
             e.GetMiniDumpPath(), false, e.GetCallStack()};
  Submit(r);
}

FatalDialog_t::FatalDialog_t(const char* sourceFile, unsigned line, const std::exception& e,
                             const std::wstring& extra) {
  // A standard exception offers only its what() text, so detail and dump path stay empty.
  Report_t r{Severity_t::kFatal, glo::ShortSourceName(sourceFile), line, WhatText(e), {}, extra, {}, true};
  Submit(r);
}

void FatalDialog_t::Report(const std::string& sourceFile, unsigned line, const std::wstring& message,
                           const std::string& detail, const std::wstring& extra) {
  // Takes sourceFile as given, without the shortening that the catch-site constructors apply.
  Submit(Report_t{Severity_t::kFatal, sourceFile, line, message, detail, extra, {}});
}

}  // namespace err
