#pragma once
// The failures of the online services.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace net {

// A transfer failed: no connection, a refused certificate, an answer that is
// not a success, a limit passed or a cancelled job. The message says which.
class Exception_t : public glo::Exception_t {
 public:
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message) {}
};

// A failed request; the URL or object path may be empty.
class HttpException_t : public Exception_t {
 public:
  HttpException_t(const char* sourceFile, unsigned line, const std::wstring& url, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message), m_url(url) {}
  const std::wstring& GetUrl() const { return m_url; }

 private:
  std::wstring m_url;
};

// The code is the transport's error number (12000 and above, in the numbering
// the program's logs and reports have always used) or the HTTP status; 0 when
// there is neither.
class HttpCommError_t : public HttpException_t {
 public:
  HttpCommError_t(const char* sourceFile, unsigned line, const std::wstring& url)
      : HttpException_t(sourceFile, line, url) {}
  HttpCommError_t(const char* sourceFile, unsigned line, std::uint32_t code)
      : HttpException_t(sourceFile, line, {}), m_code(code) {}
  HttpCommError_t(const char* sourceFile, unsigned line, const std::wstring& url, std::uint32_t code)
      : HttpException_t(sourceFile, line, url), m_code(code) {}
  std::uint32_t GetCode() const { return m_code; }

 private:
  std::uint32_t m_code = 0;
};

class HttpProxyFail_t : public HttpException_t {
 public:
  HttpProxyFail_t(const char* sourceFile, unsigned line, const std::wstring& url)
      : HttpException_t(sourceFile, line, url) {}
};

class HttpReadFailure_t : public HttpException_t {
 public:
  HttpReadFailure_t(const char* sourceFile, unsigned line, const std::wstring& url)
      : HttpException_t(sourceFile, line, url) {}
};

// The server refused the request; the message is the request text.
class InvalidRequest_t : public Exception_t {
 public:
  InvalidRequest_t(const char* sourceFile, unsigned line, const std::string& request);
  const std::string& GetRequest() const { return m_request; }

 private:
  std::string m_request;
};

// The server's reply is not what was asked for; the message holds a
// "Request=" line and a "Response=" line for the texts that are not empty.
class InvalidResponse_t : public Exception_t {
 public:
  InvalidResponse_t(const char* sourceFile, unsigned line, const std::string& request, const std::string& response);
};

class ConnectionTimeout_t : public Exception_t {
 public:
  ConnectionTimeout_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// No session with the update server was made, since the program's HTML
// view cannot be trusted with the server's pages: every server step fails.
class NoIe4Support_t : public Exception_t {
 public:
  NoIe4Support_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

// The desktop could not open the address or file (the URL).
class URLOpenFailure_t : public HttpException_t {
 public:
  URLOpenFailure_t(const char* sourceFile, unsigned line, const std::wstring& target)
      : HttpException_t(sourceFile, line, target) {}
};

// A failure of the transport itself, before any HTTP status: the code is its
// error number (12002 time-out, 12017 cancelled, 12045 untrusted certificate
// authority, ...); the message is the transport's own text.
class InternetException_t : public Exception_t {
 public:
  InternetException_t(const char* sourceFile, unsigned line, std::uint32_t code, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message), m_code(code) {}
  std::uint32_t GetCode() const { return m_code; }

 private:
  std::uint32_t m_code;
};

// The transport's error numbers the rules depend on.
inline constexpr std::uint32_t kErrorTimeout = 12002;
inline constexpr std::uint32_t kErrorUnrecognizedScheme = 12006;
inline constexpr std::uint32_t kErrorNameNotResolved = 12007;
inline constexpr std::uint32_t kErrorOperationCancelled = 12017;
inline constexpr std::uint32_t kErrorCannotConnect = 12029;
inline constexpr std::uint32_t kErrorConnectionAborted = 12030;
inline constexpr std::uint32_t kErrorInvalidCertificateAuthority = 12045;
inline constexpr std::uint32_t kErrorInvalidServerResponse = 12152;
inline constexpr std::uint32_t kErrorRedirectFailed = 12156;
inline constexpr std::uint32_t kErrorSecurityChannel = 12157;

}  // namespace net
