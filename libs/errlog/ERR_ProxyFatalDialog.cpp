/*
 * Carries a fatal report across threads as a stack of plain values: Show pushes the fields on the
 * sending side, FatalDialogRef_t::Run pops them on the receiving side and hands them to its
 * target. The static helpers reduce an exception, or a message alone, to one Report call. Their
 * overloads taking a reference build a proxy for that one call and pass it to the overloads taking
 * a reporter. A change to the order or width of a field must be made in Show and Run together.
 */
#include "errlog/ERR_ProxyFatalDialog.h"

#include "dio/DIO_Stack.h"
#include "glo/GLO_StringConv.h"

namespace err {

namespace {
// Run throws on any other method number, so both ends must agree on this value.
constexpr std::uint32_t kShow = 0;
}

void ProxyFatalDialog_t::Show(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
                              const std::string& detail) {
  dio::Stack_t stack;
  stack.PushString(sourceFile);
  // The line travels as two bytes, low first: 300 (0x012C) goes as 0x2C and 0x01, and Run joins
  // them to 300 again.
  stack.PushValue(static_cast<std::uint8_t>(line & 0xFF));
  stack.PushValue(static_cast<std::uint8_t>(line >> 8));
  stack.PushWideString(message);
  stack.PushString(detail);
  m_proxy.Invoke(kShow, stack);
}

void ProxyFatalDialog_t::Report(const std::string& sourceFile, unsigned line, const std::wstring& message,
                                const std::string& detail, const std::wstring& /*extra*/) {
  // Only the low 16 bits of the line fit the call, which holds for line numbers up to 65535.
  Show(sourceFile, static_cast<std::uint16_t>(line), message, detail);
}

void ProxyFatalDialog_t::ReportException(FatalDialogIntf_t& reporter, const glo::Exception_t& e) {
  reporter.Report(e.GetSourceFile(), e.GetLine(), e.GetMessage(), e.GetDetails(), {});
}

// The place reported is the caller's; the place stored in the exception is not used, only its
// message and details.
void ProxyFatalDialog_t::ReportExceptionAt(FatalDialogIntf_t& reporter, const char* sourceFile, std::uint16_t line,
                                           const glo::Exception_t& e) {
  reporter.Report(glo::ShortSourceName(sourceFile), line, e.GetMessage(), e.GetDetails(), {});
}

void ProxyFatalDialog_t::ReportStdException(FatalDialogIntf_t& reporter, const char* sourceFile, std::uint16_t line,
                                            const std::exception& e) {
  // A null what() becomes an empty message.
  const char* what = e.what();
  reporter.Report(glo::ShortSourceName(sourceFile), line,
                  glo::ToWideString(what ? what : "", glo::GetExceptionCodePage()), {}, {});
}

void ProxyFatalDialog_t::ReportUnknownException(FatalDialogIntf_t& reporter, const char* sourceFile,
                                                std::uint16_t line, const std::wstring& message) {
  reporter.Report(glo::ShortSourceName(sourceFile), line, message, {}, {});
}

// The proxy is itself a reporter, so the remote case runs through the same overload and sends the
// same fields.
void ProxyFatalDialog_t::ReportException(const dio::ReferenceIntf_t& reference, const glo::Exception_t& e) {
  ProxyFatalDialog_t proxy(reference);
  ReportException(static_cast<FatalDialogIntf_t&>(proxy), e);
}

void ProxyFatalDialog_t::ReportExceptionAt(const dio::ReferenceIntf_t& reference, const char* sourceFile,
                                           std::uint16_t line, const glo::Exception_t& e) {
  ProxyFatalDialog_t proxy(reference);
  ReportExceptionAt(static_cast<FatalDialogIntf_t&>(proxy), sourceFile, line, e);
}

void ProxyFatalDialog_t::ReportStdException(const dio::ReferenceIntf_t& reference, const char* sourceFile,
                                            std::uint16_t line, const std::exception& e) {
  ProxyFatalDialog_t proxy(reference);
  ReportStdException(static_cast<FatalDialogIntf_t&>(proxy), sourceFile, line, e);
}

void ProxyFatalDialog_t::ReportUnknownException(const dio::ReferenceIntf_t& reference, const char* sourceFile,
                                                std::uint16_t line, const std::wstring& message) {
  ProxyFatalDialog_t proxy(reference);
  ReportUnknownException(static_cast<FatalDialogIntf_t&>(proxy), sourceFile, line, message);
}

glo::AutoPtr_t<dio::ReferenceIntf_t> FatalDialogRef_t::Clone() const {
  // The copy points to the same target and neither owns it, so the target has to outlive every
  // clone.
  return glo::AutoPtr_t<dio::ReferenceIntf_t>(new FatalDialogRef_t(m_target));
}

// Both entry points do the same work; the line passed on tells in the exception which of them
// received an unknown method.
void FatalDialogRef_t::InvokeReturning(dio::Stack_t& stack) { Run(stack, __LINE__); }

void FatalDialogRef_t::Invoke(dio::Stack_t& stack) { Run(stack, __LINE__); }

void FatalDialogRef_t::Run(dio::Stack_t& stack, unsigned failLine) {
  const auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  if (method != kShow) throw glo::Exception_t(__FILE__, failLine);
  // The stack gives back last what was pushed first, so the fields come in the reverse of Show's
  // order, the high byte before the low one.
  const std::string detail = stack.PopString(__FILE__, __LINE__);
  const std::wstring message = stack.PopWideString(__FILE__, __LINE__);
  const auto high = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const auto low = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::string sourceFile = stack.PopString(__FILE__, __LINE__);
  // A value left over means that the two ends disagree on the fields; this is checked before the
  // target sees the report.
  glo::Assert(stack.IsEmpty(), __FILE__, __LINE__);
  glo::Assert(m_target != nullptr, __FILE__, __LINE__);
  m_target->Report(sourceFile, static_cast<std::uint16_t>(low | (high << 8)), message, detail, {});
  // Reached only when the target's Report has returned; the emptied stack then goes back with the
  // method number alone.
  stack.PushValue(method);
}

}  // namespace err
