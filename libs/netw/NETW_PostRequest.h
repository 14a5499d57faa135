#pragma once
// The request post of the update check: a document sent as the form field
// "req" over HTTPS while the modal text transfer dialog shows the exchange,
// and the reply parsed with the caller's schemas.

#include <string>

#include "glo/GLO_Optional.h"
#include "net/NET_ServerSession.h"
#include "xml/XML_Wildcard.h"

namespace net {

// Runs the text transfer dialog for one post of the form to the object path
// of the session's server (over HTTPS when secure) and returns the reply. A
// dialog that ends other than with OK (a failure it has shown, or the
// user's cancel), or with OK and no reply, raises HttpCommError_t with the
// path and code 0.
std::string PostForm(ServerSession_t& session, bool secure, const std::wstring& objectPath, const std::string& form,
                     const glo::Optional_t<std::wstring>& title = {});

// Posts "req=" + the canonicalised request document to the object path of
// the session's server and reads the reply document into `reply` (emptied
// first). A dialog that ends other than with OK (a failure it has shown, or
// the user's cancel), or with OK and no reply, raises HttpCommError_t with
// the path and code 0; a reply that is no document of the schemas raises
// InvalidRequest_t or InvalidResponse_t as the report post does. The request
// and reply go to the exchange log while the debug log is on.
void PostRequest(ServerSession_t& session, const std::wstring& objectPath, const xml::Wildcard_t& request,
                 xml::SchemaMap_t schemaLocations, xml::WildcardPtr_t& reply,
                 const glo::Optional_t<std::wstring>& title = {});

}  // namespace net
