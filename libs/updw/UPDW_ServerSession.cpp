/*
 * Carries typed requests to the update server and turns the answers back into typed objects. The
 * program's own check hands everything to net::PostRequest, while the updater's two exchanges
 * share the member PostRequest, which writes the document, posts it, logs it and parses the reply.
 * Both ways end in a dynamic_cast of the parsed root, since a well-formed reply may still be of
 * another kind. Texts are fetched by plain GETs instead. All of them work on the one session held
 * by Impl_t, so proxy credentials accepted in TestConnection are set on that session.
 */
#include "updw/UPDW_ServerSession.h"

#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "net/NET_InternetSession.h"
#include "net/NET_ServerSession.h"
#include "net/NET_Utilities.h"
#include "netw/NETW_HttpXferDialog.h"
#include "netw/NETW_PostRequest.h"
#include "upd/UPD_Settings.h"
#include "upd/UPD_Update.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace upd {

namespace {

constexpr unsigned kIdsSessionCheckTitle = 9829;

// Only the path and query of a whole URL: every text is asked of the
// session's own server.
std::wstring ObjectPathOf(const std::wstring& address) {
  // An address that cannot be split is taken to be a path already and returned unchanged. Folder
  // "/lic/", file "a.txt" and query "v=2" give "/lic/a.txt?v=2"; the "?" is added only when there
  // is a query.
  std::wstring host, folder, file, query;
  if (!net::CrackUrl(address, host, folder, file, query)) return address;
  return folder + file + (query.empty() ? L"" : L"?" + query);
}

// Each line feed becomes CR LF; a CR already in the text stays.
std::string WithCrLf(const std::string& text) {
  std::string out;
  // Room for one line feed in 16 bytes: 1600 bytes of text reserve 1700. More line feeds than that
  // only make the string grow again.
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// Keeps the net types out of the header. `secure` is stored beside the session because the posts
// and the text dialog take it as an argument of their own.
class ServerSession_t::Impl_t {
 public:
  Impl_t() : session(0), secure(true) {}
  Impl_t(const UpdateServer_t& server, std::uint32_t accessType)
      : session(win::GetAppMetaData().GetProductName(), win::GetAppMetaData().GetVersionText(), server.host,
                server.port, server.testUrl, accessType, false, {}, {}),
        secure(server.IsSecure()),
        testUrl(server.testUrl) {}

  net::ServerSession_t session;
  bool secure;
  std::wstring testUrl;
};

ServerSession_t::ServerSession_t() : m_impl(std::make_unique<Impl_t>()) {}
ServerSession_t::ServerSession_t(std::uint32_t accessType)
    : ServerSession_t(GetUpdateServer(FindServerSettings()), accessType) {}
ServerSession_t::ServerSession_t(const UpdateServer_t& server, std::uint32_t accessType)
    : m_impl(std::make_unique<Impl_t>(server, accessType)) {}
ServerSession_t::~ServerSession_t() = default;

std::wstring ServerSession_t::GetObjectPath() {
  // "upd/check" becomes "/upd/check", "/upd/check" stays, and an empty setting yields "/".
  const std::wstring path = GetUpdateObjectPath();
  return !path.empty() && path[0] == L'/' ? path : L"/" + path;
}

updpc2::Responses_t ServerSession_t::RequestUpdates(const updpc2::Requests_t& requests) {
  const std::wstring title = win::ResourceString_t(kIdsSessionCheckTitle, __FILE__, __LINE__)
                                 .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__);
  xml::WildcardPtr_t reply;
  net::PostRequest(m_impl->session, GetObjectPath(), requests, GetSchemaMap(), reply, title);
  // A null root fails the cast just as a foreign one does, so both end in the exception below. The
  // result is returned by value and does not depend on the local pointer.
  if (const auto* responses = dynamic_cast<const updpc2::Responses_t*>(reply.Get())) return *responses;
  throw InvalidResponse_t("UPD_ServerSession", 77, {}, {}, {});
}

bool ServerSession_t::TestConnection() {
  std::uint32_t status = 0;
  // Any status other than 200 and 407 simply uses up an attempt, with no pause between them. A 407
  // followed by accepted credentials and a 200 ends on the second attempt with true.
  for (int attempt = 0; attempt < 4; ++attempt) {
    status = net::GetUrlStatus(m_impl->session.GetSession(), m_impl->testUrl);
    if (status == 200) break;
    if (status == 407) {
      std::wstring user, password;
      if (!net::AskProxyCredentials(m_impl->testUrl, user, password)) break;
      m_impl->session.GetSession().SetProxyCredentials(user, password);
    }
  }
  return status == 200;
}

bool ServerSession_t::IsSecure() const { return m_impl->secure; }

void ServerSession_t::PostRequest(const std::wstring& objectPath, const xml::Wildcard_t& request,
                                  const xml::SchemaMap_t& schemas, xml::WildcardPtr_t& root) {
  // Written to text once, so that the post, the log and a later InvalidRequest_t all carry the
  // same bytes.
  const std::string requestText = net::WriteRequestDocument(request);
  // The encoding is needed because XML may contain "&", "=" and "+", which have a meaning of their
  // own in a form body. The post stands outside the try block, so its transfer failures reach the
  // caller unchanged.
  const std::string reply =
      net::PostForm(m_impl->session, m_impl->secure, objectPath, "req=" + net::UrlEncode(requestText));
  // Logged before parsing, so that a reply which cannot be read is still recorded.
  net::WriteExchangeLog(requestText, reply);
  // The updater's failures carry the request as written, or nothing.
  try {
    net::ReadReplyDocument(requestText, reply, schemas, root);
  } catch (const net::InvalidRequest_t&) {
    throw InvalidRequest_t("UPD_ServerSession", 82, requestText);
  } catch (const net::InvalidResponse_t&) {
    throw InvalidResponse_t("UPD_ServerSession", 86, {}, {}, {});
  }
}

updunit3::Responses_t ServerSession_t::RequestUnitUpdates(const updunit3::Requests_t& requests) {
  xml::WildcardPtr_t root;
  PostRequest(GetUnitRequestPath(FindServerSettings()), requests, updunit3::GetSchemaMap(), root);
  if (const auto* responses = dynamic_cast<const updunit3::Responses_t*>(root.Get())) return *responses;
  throw InvalidResponse_t("UPD_ServerSession", 147, {}, {}, {});
}

updpc2::Responses_t ServerSession_t::RequestPcUpdates(const updpc2::Requests_t& requests) {
  xml::WildcardPtr_t root;
  // The unqualified GetSchemaMap is the one of namespace upd, for updpc2 documents; the unit
  // exchange has to name updunit3's.
  PostRequest(GetPcRequestPath(FindServerSettings()), requests, GetSchemaMap(), root);
  if (const auto* responses = dynamic_cast<const updpc2::Responses_t*>(root.Get())) return *responses;
  throw InvalidResponse_t("UPD_ServerSession", 177, {}, {}, {});
}

std::string ServerSession_t::GetTexts(const std::vector<std::wstring>& addresses) {
  std::vector<std::wstring> paths;
  for (const std::wstring& address : addresses) paths.push_back(ObjectPathOf(address));
  std::map<std::wstring, std::string> replies;
  int result = 0;
  {
    // The dialog fills `replies` through the pointer and is destroyed at the end of this block,
    // before the map is counted and read.
    net::MultipartTextHttpXferDlg_t dialog(m_impl->secure, m_impl->session.CreateTextFile(), net::kVerbGet, &replies,
                                           paths);
    result = dialog.DoModal();
  }
  // A map holds one entry per key, so the count also exposes repeated addresses: two equal ones
  // leave one reply, and 1 differs from 2. The test for an empty list guards front().
  if (result != win::kIdOk || replies.size() != addresses.size())
    throw net::HttpCommError_t("UPD_ServerSession", 217, addresses.empty() ? std::wstring() : addresses.front());
  std::string joined;
  // The separators are added before the conversion, so they too become CR LF: a reply "A" ends up
  // as "A", CR LF, CR LF.
  for (const auto& entry : replies) joined += entry.second + "\n\n";
  return WithCrLf(joined);
}

std::string ServerSession_t::GetText(const std::wstring& address) { return GetTexts({address}); }

std::vector<UnitFirmwareUpdate_t> RequestUnitFirmwareUpdates(ServerSession_t& session,
                                                             const std::vector<UnitProduct_t>& products) {
  // The same product list builds the request and interprets the answers, so it must not change in
  // between.
  const updunit3::Requests_t requests = BuildUnitRequests(products);
  return ToUnitFirmwareUpdates(session.RequestUnitUpdates(requests), products);
}

}  // namespace upd
