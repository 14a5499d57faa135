#pragma once
// A session with one web server: reachability, the report post over HTTPS
// and the opening of binary downloads.

#include <cstdint>
#include <memory>
#include <string>

#include "glo/GLO_Optional.h"
#include "net/NET_HttpFile.h"
#include "net/NET_InternetSession.h"
#include "xml/XML_Wildcard.h"

namespace net {

class ServerSession_t {
 public:
  // The maker's web server of the machine settings, as the program.
  explicit ServerSession_t(std::uint32_t accessType = 0);
  ServerSession_t(const std::wstring& agent, const std::wstring& version, const std::wstring& host,
                  std::uint16_t port, const std::wstring& baseUrl, std::uint32_t accessType, bool statusCallback,
                  const glo::Optional_t<std::uint32_t>& receiveTimeout,
                  const glo::Optional_t<std::uint32_t>& connectRetries);
  ~ServerSession_t();
  ServerSession_t(const ServerSession_t&) = delete;
  ServerSession_t& operator=(const ServerSession_t&) = delete;

  // At most 4 GETs of the base URL; true when one answered 200.
  bool IsServerReachable();
  const ServerAddress_t& GetServerAddress() const { return m_server; }
  InternetSession_t& GetSession() { return m_session; }
  glo::SmartPtr_t<TextHttpFileIntf_t> CreateTextFile();
  // A GET of the path on this server, opened and not yet sent.
  std::unique_ptr<BinaryHttpFileIntf_t> OpenBinaryFile(const std::wstring& objectPath, bool secure = false);

  // Posts "subject=<part 1> <part 2>&body=<the document, encoded>" over HTTPS
  // and reads the reply document into `reply` (emptied first). A reply that
  // is no document raises InvalidRequest_t when it begins with "400", else
  // InvalidResponse_t.
  void PostReport(const std::wstring& objectPath, const xml::Wildcard_t& request, xml::WildcardPtr_t& reply,
                  xml::SchemaMap_t schemaLocations, const std::string& subject1, const std::string& subject2);

 private:
  std::wstring m_agent;
  std::wstring m_version;
  InternetSession_t m_session;
  ServerAddress_t m_server;
  std::wstring m_baseUrl;
};

// A request document as the text a post sends.
std::string WriteRequestDocument(const xml::Wildcard_t& request);
// Parses a reply text into `reply` (emptied first): a text that is no
// document of the schemas raises InvalidRequest_t when it begins with "400",
// else InvalidResponse_t, each carrying the canonicalised texts.
void ReadReplyDocument(const std::string& requestText, const std::string& replyText,
                       const xml::SchemaMap_t& schemaLocations, xml::WildcardPtr_t& reply);

// The request and reply texts of a post, in the exchange log "XMLDebug.txt"
// of the per-user log folder, only while the debug log is switched on; the
// user's e-mail address is withheld.
void WriteExchangeLog(const std::string& request, const std::string& reply);
// The text with the content of every UserEmail element replaced.
std::string WithholdUserEmail(const std::string& text);

}  // namespace net
