#include "netw/NETW_PostRequest.h"

#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "net/NET_Utilities.h"
#include "netw/NETW_HttpXferDialog.h"
#include "win/WIN_MessageBox.h"

namespace net {

void PostRequest(ServerSession_t& session, const std::wstring& objectPath, const xml::Wildcard_t& request,
                 xml::SchemaMap_t schemaLocations, xml::WildcardPtr_t& reply,
                 const glo::Optional_t<std::wstring>& title) {
  const std::string requestText = WriteRequestDocument(request);
  const std::string form = "req=" + CanonicalizeUrl(requestText);
  glo::Optional_t<std::string> replyText;
  int result = 0;
  {
    // The check is posted over HTTPS: it names the program and its version.
    TextHttpXferDlg_t dialog(true, session.CreateTextFile(), kVerbPost, &replyText, objectPath, form, title);
    result = dialog.DoModal();
  }
  if (result != win::kIdOk || !replyText.IsSet()) throw HttpCommError_t(__FILE__, __LINE__, objectPath, 0);
  WriteExchangeLog(requestText, replyText.Get());
  ReadReplyDocument(requestText, replyText.Get(), schemaLocations, reply);
}

}  // namespace net
