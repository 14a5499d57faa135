/*
 * Sends the stored error log to a server and deletes it once the reply accepts it. UploadErrorLog
 * first puts the user's words on the newest report, then splits the server URL, opens a session
 * and posts the whole log, and ServerReply_t turns the parsed reply into a yes or no. The server
 * in use is one process-wide value guarded by g_serverLock; while it is unset, each lookup reads
 * the machine setting again.
 */
#include "errlog/ERR_Upload.h"

#include <mutex>
#include <utility>

#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_LogFile.h"
#include "errlog/ERR_Reporters.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_ServerSession.h"
#include "net/NET_Utilities.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"
#include "xml/XML_Element.h"

namespace re1 {

ErrorResponseElement::ErrorResponseElement(const xml::DomElement_t& e, xml::IStream_t& s)
    : xml::Wildcard_t(e),
      responseCode(xml::GetChildElement(e, L"ResponseCode"), s),
      responseMessage(xml::GetChildElement(e, L"ResponseMessage"), s) {}

void ErrorResponseElement::WriteContent(const xml::DomElement_t& e) const {
  responseCode.WriteAsChild(e, L"ResponseCode");
  responseMessage.WriteAsChild(e, L"ResponseMessage");
}

}  // namespace re1

namespace err {

namespace {

std::mutex g_serverLock;
// Set by tests; otherwise the machine setting or the built-in address.
glo::Optional_t<ErrorReportServer_t> g_server;

ErrorReportServer_t ConfiguredServer() {
  ErrorReportServer_t server;
  const net::ServerSettings_t& settings = net::GetServerSettings();
  if (settings.errorReportUrl.IsSet()) server.url = settings.errorReportUrl.Get();
  return server;
}

}  // namespace

ServerReply_t::ServerReply_t(const xml::WildcardPtr_t& reply) {
  // A null root or any other element fails the cast and leaves m_reply empty, which IsAccepted
  // answers with false.
  if (const auto* root = dynamic_cast<const re1::ErrorResponseElement*>(reply.Get()))
    m_reply = std::make_unique<re1::ErrorResponseElement>(*root);
}

bool ServerReply_t::IsAccepted() const { return m_reply && m_reply->responseCode.Get() == 0; }

ErrorReportServer_t SetErrorReportServer(const ErrorReportServer_t& server) {
  std::lock_guard<std::mutex> hold(g_serverLock);
  // What goes back to the caller is a resolved server, never "unset": setting it again later pins
  // that URL, and the machine setting is no longer consulted.
  const ErrorReportServer_t previous = g_server.IsSet() ? g_server.Get() : ConfiguredServer();
  g_server = server;
  return previous;
}

ErrorReportServer_t GetErrorReportServer() {
  std::lock_guard<std::mutex> hold(g_serverLock);
  return g_server.IsSet() ? g_server.Get() : ConfiguredServer();
}

xml::SchemaMap_t LogFile_t::GetResponseSchemas() {
  RegisterErrorSchemas();
  return xml::MakeSchemaMap<re1::ErrorResponseElement>(std::wstring(), re1::kSchemaResource);
}

bool UploadErrorLog(const std::wstring& email, const std::wstring& description) {
  const ReportSettings_t settings = GetReportSettings();
  LogFile_t log(settings.logFolder.empty() ? win::GetAppMetaData().GetProductName() : settings.logFolder);
  // The reports the user meant to send went with the log; the user learns
  // where, in the words a report would have used.
  if (log.GetReport() == nullptr && !log.GetSetAsideNote().empty())
    throw LogSetAside_t(__FILE__, __LINE__, log.GetSetAsideNote());
  ClientError_t entry = log.GetLatestError();
  if (!description.empty()) entry.SetUserDescription(description);
  log.ReplaceLatestError(entry);
  // Comes after ReplaceLatestError has saved the log, so the address goes out with the post but
  // stays out of the file.
  if (!email.empty()) log.SetUserEmail(email);

  const ErrorReportServer_t server = GetErrorReportServer();
  std::wstring host, folder, file, query;
  net::CrackUrl(server.url, host, folder, file, query);
  const std::wstring objectPath = folder + file;
  const glo::Optional_t<std::wstring> name = entry.GetApplicationName();
  glo::Assert(name.IsSet(), __FILE__, __LINE__);
  const std::wstring version = entry.GetVersionText();
  net::ServerSession_t session(name.Get(), version, host, server.port, host, 0, false, {}, {});
  if (!server.extraCaFile.empty()) session.GetSession().SetExtraCaFile(server.extraCaFile);

  bool accepted = false;
  // An exception from here on, the code page conversions included, ends as false and keeps the
  // log; one raised above this block reaches the caller.
  try {
    const unsigned codePage = win::GetAnsiCodePage();
    const std::string narrowVersion = glo::ToNarrowString(version, codePage);
    const std::string narrowName = glo::ToNarrowString(name.Get(), codePage);
    xml::WildcardPtr_t reply;
    glo::Assert(log.GetReport() != nullptr, __FILE__, __LINE__);
    session.PostReport(objectPath, *log.GetReport(), reply, LogFile_t::GetResponseSchemas(), narrowName,
                       narrowVersion);
    accepted = ServerReply_t(reply).IsAccepted();
  } catch (...) {
    accepted = false;
  }
  // Stands outside the try, so that an exception from the deletion would reach the caller instead
  // of passing for a refused post.
  if (accepted) log.Delete();
  return accepted;
}

}  // namespace err
