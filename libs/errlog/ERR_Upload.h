#pragma once
// Sending the error log to the maker's error-report server: the newest
// report gets what the user typed, the whole log is posted over HTTPS and,
// when the server's reply says the reports were received, the log is
// deleted.

#include <cstdint>
#include <memory>
#include <string>

#include "glo/GLO_Exception.h"
#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace re1 {

// Schema resource of the reply format (no namespace).
constexpr std::int32_t kSchemaResource = 5613;

using Integer_t = xml::SchemaBuiltIn_t<xml::integerConverter_t>;
using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;

// The server's reply: ResponseCode 0 when the reports were received, 1 when
// they were not, and a message of the server that nothing shows.
class ErrorResponseElement : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"ErrorResponse";
  ErrorResponseElement(const xml::DomElement_t& e, xml::IStream_t& s);
  ErrorResponseElement(const ErrorResponseElement&) = default;
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override;
  // The empty namespace.
  std::wstring GetNamespace() const { return {}; }

  Integer_t responseCode;
  xml::Optional_t<String_t> responseMessage;
};

}  // namespace re1

namespace err {

// The reply of one post: a copy of its root when that is the error-response
// element, else nothing.
class ServerReply_t {
 public:
  explicit ServerReply_t(const xml::WildcardPtr_t& reply);
  bool IsPresent() const { return m_reply != nullptr; }
  // Present with ResponseCode 0.
  bool IsAccepted() const;

 private:
  std::unique_ptr<re1::ErrorResponseElement> m_reply;
};

// The error-report server: the machine setting "ErrorReportUrl" of the
// program's key when there is one, else the built-in address. Only the URL's
// host and path are used: the port is 443 whatever the URL says, and a query
// is not sent.
inline constexpr const wchar_t* kErrorReportUrl = L"https://errors.korvex.com/emailDispatch/servlet/EmailDispatch";
struct ErrorReportServer_t {
  std::wstring url = kErrorReportUrl;
  std::uint16_t port = 443;
  // A PEM file of authorities trusted beside the system's; the machine
  // setting when empty.
  std::wstring extraCaFile;
};
// Tests point the upload at a server of their own; the previous one is
// returned.
ErrorReportServer_t SetErrorReportServer(const ErrorReportServer_t& server);
ErrorReportServer_t GetErrorReportServer();

// A log the upload found unreadable and set aside, so nothing was sent; the
// message says where it went, as a report says it (LogFile_t).
class LogSetAside_t : public glo::Exception_t {
 public:
  LogSetAside_t(const char* sourceFile, unsigned line, const std::wstring& note)
      : glo::Exception_t(sourceFile, line, note) {}
};

// Puts the description (when not empty) on the newest report and saves the
// log, puts the e-mail address (when not empty) on every report in memory
// only, and posts the log. True when the server accepted it; the log file is
// then deleted. A log that cannot be opened or holds no report raises, one
// set aside on the way LogSetAside_t; every failure of the post and of the
// reply gives false and keeps the reports.
bool UploadErrorLog(const std::wstring& email, const std::wstring& description);

}  // namespace err
