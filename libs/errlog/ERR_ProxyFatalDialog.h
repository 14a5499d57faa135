#pragma once
// Fatal reports from worker threads: the proxy packs the report into a call
// to the user-interface thread and waits until the report there, dialog
// included, is done. FatalDialogRef_t is its counterpart on that thread.

#include <cstdint>
#include <exception>
#include <string>

#include "dio/DIO_Proxy.h"
#include "dio/DIO_Reference.h"
#include "err/ERR_FatalDialog.h"
#include "glo/GLO_Exception.h"

namespace err {

class ProxyFatalDialog_t : public FatalDialogIntf_t {
 public:
  // The remote reference of the user-interface thread's reporter.
  explicit ProxyFatalDialog_t(const dio::ReferenceIntf_t& reference) : m_proxy(reference) {}

  // Show; the extra text does not travel (the receiving reporter adds its
  // own).
  void Report(const std::string& sourceFile, unsigned line, const std::wstring& message, const std::string& detail,
              const std::wstring& extra) override;

  // Method 0: the source file, the line's low and high byte, the message and
  // the detail, in this order.
  void Show(const std::string& sourceFile, std::uint16_t line, const std::wstring& message,
            const std::string& detail);

  static void ReportException(const dio::ReferenceIntf_t& reference, const glo::Exception_t& e);
  static void ReportExceptionAt(const dio::ReferenceIntf_t& reference, const char* sourceFile, std::uint16_t line,
                                const glo::Exception_t& e);
  // what() in code page 1252; no detail.
  static void ReportStdException(const dio::ReferenceIntf_t& reference, const char* sourceFile, std::uint16_t line,
                                 const std::exception& e);
  static void ReportUnknownException(const dio::ReferenceIntf_t& reference, const char* sourceFile,
                                     std::uint16_t line, const std::wstring& message);
  // The same reports through any reporter (a worker's proxy, or a stand-in
  // in tests).
  static void ReportException(FatalDialogIntf_t& reporter, const glo::Exception_t& e);
  static void ReportExceptionAt(FatalDialogIntf_t& reporter, const char* sourceFile, std::uint16_t line,
                                const glo::Exception_t& e);
  static void ReportStdException(FatalDialogIntf_t& reporter, const char* sourceFile, std::uint16_t line,
                                 const std::exception& e);
  static void ReportUnknownException(FatalDialogIntf_t& reporter, const char* sourceFile, std::uint16_t line,
                                     const std::wstring& message);

 private:
  dio::Proxy_t m_proxy;
};

class FatalDialogRef_t : public dio::ReferenceIntf_t {
 public:
  // The target lives on the user-interface thread and outlives the reference.
  explicit FatalDialogRef_t(FatalDialogIntf_t* target) : m_target(target) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override;
  void InvokeReturning(dio::Stack_t& stack) override;
  void Invoke(dio::Stack_t& stack) override;

 private:
  void Run(dio::Stack_t& stack, unsigned failLine);
  FatalDialogIntf_t* m_target;
};

}  // namespace err
