/*
 * Sends a form through the modal text transfer dialog and turns its outcome into a reply or an
 * exception. PostRequest builds on PostForm: it writes the request as text, posts it as a form
 * field and parses what comes back.
 */
#include "netw/NETW_PostRequest.h"

#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "net/NET_Utilities.h"
#include "netw/NETW_HttpXferDialog.h"
#include "win/WIN_MessageBox.h"

namespace net {

std::string PostForm(ServerSession_t& session, bool secure, const std::wstring& objectPath, const std::string& form,
                     const glo::Optional_t<std::wstring>& title) {
  glo::Optional_t<std::string> replyText;
  int result = 0;
  {
    // The dialog keeps a pointer to replyText, so the text is declared outside the block and
    // outlives it.
    TextHttpXferDlg_t dialog(secure, session.CreateTextFile(), kVerbPost, &replyText, objectPath, form, title);
    result = dialog.DoModal();
  }
  if (result != win::kIdOk || !replyText.IsSet()) throw HttpCommError_t(__FILE__, __LINE__, objectPath, 0);
  return replyText.Get();
}

void PostRequest(ServerSession_t& session, const std::wstring& objectPath, const xml::Wildcard_t& request,
                 xml::SchemaMap_t schemaLocations, xml::WildcardPtr_t& reply,
                 const glo::Optional_t<std::wstring>& title) {
  const std::string requestText = WriteRequestDocument(request);
  // The check is posted over HTTPS: it names the program and its version.
  const std::string replyText =
      PostForm(session, true, objectPath, "req=" + CanonicalizeUrl(requestText), title);
  // Logged before parsing, so a reply that fails to parse is in the log as well.
  WriteExchangeLog(requestText, replyText);
  ReadReplyDocument(requestText, replyText, schemaLocations, reply);
}

}  // namespace net
