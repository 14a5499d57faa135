/*
 * Holds one HTTP session together with its server address and sends reports through it. A report
 * goes one way: the request document is written to text, percent-encoded into a form body, posted,
 * logged, and its reply parsed into the caller's pointer. The free functions that write, log and
 * parse touch no session, so they also work without one.
 */
#include "net/NET_ServerSession.h"

#include "net/NET_Exception.h"
#include "net/NET_Utilities.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace net {

ServerSession_t::ServerSession_t(std::uint32_t accessType)
    : ServerSession_t(win::GetAppMetaData().GetProductName(), win::GetAppMetaData().GetVersionText(),
                      GetDefaultServerHost(), GetDefaultServerPort(), GetDefaultServerUrl(), accessType, false, {}, {}) {}

ServerSession_t::ServerSession_t(const std::wstring& agent, const std::wstring& version, const std::wstring& host,
                                 std::uint16_t port, const std::wstring& baseUrl, std::uint32_t accessType,
                                 bool statusCallback, const glo::Optional_t<std::uint32_t>& receiveTimeout,
                                 const glo::Optional_t<std::uint32_t>& connectRetries)
    : m_agent(agent),
      m_version(version),
      m_session(agent, accessType, statusCallback, receiveTimeout, connectRetries),
      m_server{host, port},
      m_baseUrl(baseUrl) {}

ServerSession_t::~ServerSession_t() = default;

// A thrown error counts as status 0 and uses up one attempt, like a wrong status. With answers
// 500, an exception and 200 the loop ends after the third attempt and gives true; there is no
// pause between attempts.
bool ServerSession_t::IsServerReachable() {
  std::uint32_t status = 0;
  for (int attempt = 0; attempt < 4 && status != 200; ++attempt) {
    try {
      status = GetUrlStatus(m_session, m_baseUrl);
    } catch (const std::exception&) {
      status = 0;
    }
  }
  return status == 200;
}

glo::SmartPtr_t<TextHttpFileIntf_t> ServerSession_t::CreateTextFile() {
  return glo::SmartPtr_t<TextHttpFileIntf_t>(new TextHttpFile_t(m_server, m_session));
}

std::unique_ptr<BinaryHttpFileIntf_t> ServerSession_t::OpenBinaryFile(const std::wstring& objectPath, bool secure) {
  auto file = std::make_unique<BinaryHttpFile_t>(m_server, m_session, objectPath, secure);
  // Owned by the pointer, never by a reference count.
  file->AddRef();
  return file;
}

// Looks back from each hit of the name to the nearest "<" to tell whether it stands in an opening
// tag. With such a tag at 0 and the content "ab", tagEnd is 10, contentEnd is 13 and two
// characters are replaced.
std::string WithholdUserEmail(const std::string& text) {
  static const std::string kName = "UserEmail";
  std::string out = text;
  for (std::size_t at = out.find(kName); at != std::string::npos; at = out.find(kName, at + kName.size())) {
    // An opening tag: "<UserEmail" or "<prefix:UserEmail", not a closing one.
    const std::size_t open = out.rfind('<', at);
    if (open == std::string::npos || (open + 1 < out.size() && out[open + 1] == '/')) continue;
    if (!(open + 1 == at || out[at - 1] == ':')) continue;
    const std::size_t tagEnd = out.find('>', at);
    if (tagEnd == std::string::npos) break;
    // A self-closing tag has no content, and replacing up to the next tag would overwrite text
    // outside the element.
    if (out[tagEnd - 1] == '/') continue;
    const std::size_t contentEnd = out.find('<', tagEnd);
    if (contentEnd == std::string::npos) break;
    out.replace(tagEnd + 1, contentEnd - tagEnd - 1, "(withheld)");
    // The search resumes at tagEnd + 9, still inside the 10 characters of "(withheld)", so no
    // later tag is stepped over.
    at = tagEnd;
  }
  return out;
}

void WriteExchangeLog(const std::string& request, const std::string& reply) {
  try {
    if (!win::GetDebugServer().IsEnabled()) return;
    win::DebugServer_t log(win::GetAppTempFolder() + L"XMLDebug.txt", true);
    log << WithholdUserEmail(request) << "\n" << WithholdUserEmail(reply) << "\n";
  } catch (...) {
    // The log is a help for debugging; its failure must not fail the post.
  }
}

void ServerSession_t::PostReport(const std::wstring& objectPath, const xml::Wildcard_t& request,
                                 xml::WildcardPtr_t& reply, xml::SchemaMap_t schemaLocations,
                                 const std::string& subject1, const std::string& subject2) {
  const std::string requestText = WriteRequestDocument(request);
  // Encoding turns "&" into "%26", so the document's own characters cannot end the body field
  // early.
  const std::string form = "subject=" + subject1 + " " + subject2 + "&" + "body=" + UrlEncode(requestText);
  TextHttpFile_t file(m_server, m_session);
  file.AddRef();  // a local object: no reference may delete it
  thr::CancelRequestedFunctor_t cancel;
  glo::Optional_t<std::string> replyText;
  file.Post(true, kVerbPost, objectPath, &replyText, cancel, form, nullptr);
  const std::string text = replyText.IsSet() ? replyText.Get() : std::string();
  // Logged before parsing, because ReadReplyDocument throws on a reply it cannot read and that
  // exchange would then be missing from the log.
  WriteExchangeLog(requestText, text);
  ReadReplyDocument(requestText, text, schemaLocations, reply);
}

std::string WriteRequestDocument(const xml::Wildcard_t& request) {
  xml::OStringStream_t stream;
  request.WriteDocument(stream);
  return stream.GetString();
}

void ReadReplyDocument(const std::string& requestText, const std::string& replyText,
                       const xml::SchemaMap_t& schemaLocations, xml::WildcardPtr_t& reply) {
  reply = xml::WildcardPtr_t();
  try {
    xml::IStringStream_t stream(replyText, schemaLocations);
    reply.Read(stream);
  } catch (const xml::Exception_t&) {
    // A failed read may have left something in reply, so the caller gets it empty along with the
    // exception.
    reply = xml::WildcardPtr_t();
    // An empty text is allowed here: compare finds it unequal to "400" and it ends as
    // InvalidResponse_t.
    if (replyText.compare(0, 3, "400") == 0)
      throw InvalidRequest_t(__FILE__, __LINE__, CanonicalizeUrl(requestText));
    throw InvalidResponse_t(__FILE__, __LINE__, CanonicalizeUrl(requestText), CanonicalizeUrl(replyText));
  }
}

}  // namespace net
