#pragma once
// The exchanges with the update server, each under a modal transfer dialog:
// the program's update check, and the updater's unit software requests, its
// own update check and the texts (licences) a reply names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "upd/UPD_Binding.h"
#include "upd/UPD_ServerSettings.h"
#include "upd/UPD_UnitFirmwareUpdate.h"
#include "upd/updunit3/UPDUNIT3_Binding.h"
#include "xml/XML_Wildcard.h"

namespace upd {

class ServerSession_t {
 public:
  // The program's update check: the maker's web server of the program's
  // machine settings, over HTTPS.
  ServerSession_t();
  // The updater's: the server its machine settings name (read once per
  // run), else the maker's over HTTPS.
  explicit ServerSession_t(std::uint32_t accessType);
  ServerSession_t(const UpdateServer_t& server, std::uint32_t accessType);
  ~ServerSession_t();
  ServerSession_t(const ServerSession_t&) = delete;
  ServerSession_t& operator=(const ServerSession_t&) = delete;

  // Posts the request to the update settings' object path (read afresh)
  // and returns the reply; a reply whose root is not Responses raises
  // InvalidResponse_t.
  updpc2::Responses_t RequestUpdates(const updpc2::Requests_t& requests);
  // The settings' path with a leading "/" when it has none: an HTTP request
  // names a path from the server's root.
  static std::wstring GetObjectPath();

  // Up to 4 GETs of the test address: true when the last one made was
  // answered 200. A 407 asks the proxy credentials prompt; declined, the
  // test ends there. Transport failures reach the caller.
  bool TestConnection();
  // False only for a configured port 80.
  bool IsSecure() const;

  // Posts "req=" and the document, form-encoded, and parses the reply into
  // `root` (emptied first). Failures: net::HttpCommError_t naming the path
  // (cancel, transfer failure, no reply), InvalidRequest_t carrying the
  // request text (a reply that is no document and begins with "400"),
  // InvalidResponse_t with an empty text (any other reply that is no
  // document of the schemas). Each post goes to the exchange log while the
  // debug log is on.
  void PostRequest(const std::wstring& objectPath, const xml::Wildcard_t& request, const xml::SchemaMap_t& schemas,
                   xml::WildcardPtr_t& root);
  // The unit software exchange; a reply whose root is not Responses raises
  // InvalidResponse_t.
  updunit3::Responses_t RequestUnitUpdates(const updunit3::Requests_t& requests);
  // The updater's own update check, the same way.
  updpc2::Responses_t RequestPcUpdates(const updpc2::Requests_t& requests);
  // The texts behind the addresses (paths on this server, or whole URLs of
  // which only the path and query are asked for), in the byte order of the
  // addresses, each followed by an empty line, every line ended by CR LF.
  // Fewer replies than addresses (an address given twice, a failure, a
  // cancel) raise net::HttpCommError_t naming the first address.
  std::string GetTexts(const std::vector<std::wstring>& addresses);
  std::string GetText(const std::wstring& address);

 private:
  class Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

// The unit products' request, sent through the session, and a record for
// every answer; an answer no product has fails the whole request with
// InvalidResponse_t.
std::vector<UnitFirmwareUpdate_t> RequestUnitFirmwareUpdates(ServerSession_t& session,
                                                             const std::vector<UnitProduct_t>& products);

}  // namespace upd
