#include "netw/NETW_HttpXferDialog.h"

#include "dio/DIO_AccessPoint.h"
#include "netw/NETW_HttpProgressAdapter.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace net {

namespace {

std::wstring TitleOr(const glo::Optional_t<std::wstring>& title, unsigned id) {
  return title.IsSet() ? title.Get() : win::ResourceString_t(id, __FILE__, __LINE__).Get();
}

}  // namespace

// ---------------------------------------------------------------- binary

HttpXferDialog_t::HttpXferDialog_t(const std::vector<DownloadItem_t>& items, win::SmartTempFileList_t* results,
                                   bool autoClose, const glo::Optional_t<std::wstring>& title)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress),
      m_items(items),
      m_results(results),
      m_autoClose(autoClose),
      m_title(TitleOr(title, kIdsDownloading)),
      m_shared(std::make_shared<BinaryXferShared_t>()) {}

HttpXferDialog_t::~HttpXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopAndReleaseWorker(m_worker);
  EndTarget();
}

void HttpXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(m_title);
  auto params = std::make_shared<BinaryXferParams_t>();
  params->items = m_items;
  params->shared = m_shared;
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->Start(&HttpXferThreadProc, GetAccessPointWindow(), dio::WM_ACCESS_POINT, params, false);
}

void HttpXferDialog_t::ShowDone() {
  // The worker waits in this call: what it handed over is complete.
  {
    std::lock_guard<std::mutex> hold(m_shared->lock);
    if (m_results != nullptr && m_shared->complete) *m_results = m_shared->files;
  }
  if (m_autoClose) {
    EndWith(win::kIdOk);
    return;
  }
  tui::ProgressDlg_t::ShowDone();
}

void HttpXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

std::uint32_t HttpXferDialog_t::GetFailureCode() const {
  std::lock_guard<std::mutex> hold(m_shared->lock);
  return m_shared->failure;
}

// ------------------------------------------------------------------ text

TextXferDlgBase_t::TextXferDlgBase_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file, int verb,
                                     std::vector<std::wstring> paths, std::vector<std::string> bodies,
                                     const glo::Optional_t<std::wstring>& title)
    : tui::ProgressDlg_t(nullptr, 0, true, tui::kIddProgress),
      m_secure(secure),
      m_file(file),
      m_verb(verb),
      m_paths(std::move(paths)),
      m_bodies(std::move(bodies)),
      m_title(TitleOr(title, kIdsCommunicating)),
      m_shared(std::make_shared<TextXferShared_t>()) {
  CheckTextXfer(m_verb, m_paths.size(), m_bodies.size());
}

TextXferDlgBase_t::~TextXferDlgBase_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopAndReleaseWorker(m_worker);
  EndTarget();
}

void TextXferDlgBase_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(m_title);
  auto params = std::make_shared<TextXferParams_t>();
  params->secure = m_secure;
  params->file = m_file;
  params->verb = m_verb;
  params->paths = m_paths;
  params->bodies = m_bodies;
  params->shared = m_shared;
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->Start(&TextHttpXferThreadProc, GetAccessPointWindow(), dio::WM_ACCESS_POINT, params, false);
}

void TextXferDlgBase_t::StopWorker() {
  if (!m_worker) return;
  // The stop event aborts the request through the transfer's own cancel
  // check; the file is not closed from this thread, which the worker may be
  // using.
  StopAndReleaseWorker(m_worker);
}

std::map<std::wstring, std::string> TextXferDlgBase_t::TakeReplies() {
  std::lock_guard<std::mutex> hold(m_shared->lock);
  return m_shared->replies;
}

TextHttpXferDlg_t::TextHttpXferDlg_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file, int verb,
                                     glo::Optional_t<std::string>* reply, const std::wstring& path,
                                     const std::string& body, const glo::Optional_t<std::wstring>& title)
    : TextXferDlgBase_t(secure, file, verb, {path}, {body}, title), m_reply(reply) {}

void TextHttpXferDlg_t::ShowDone() {
  tui::ProgressDlg_t::ShowDone();
  if (m_reply == nullptr) return;
  // The worker waits in this call: what it handed over is complete.
  const std::map<std::wstring, std::string> replies = TakeReplies();
  if (!replies.empty())
    *m_reply = replies.begin()->second;
  else
    m_reply->Reset();
}

MultipartTextHttpXferDlg_t::MultipartTextHttpXferDlg_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file,
                                                       int verb, std::map<std::wstring, std::string>* replies,
                                                       const std::vector<std::wstring>& paths,
                                                       const std::vector<std::string>& bodies,
                                                       const glo::Optional_t<std::wstring>& title)
    : TextXferDlgBase_t(secure, file, verb, paths, bodies, title), m_replies(replies) {}

void MultipartTextHttpXferDlg_t::ShowDone() {
  tui::ProgressDlg_t::ShowDone();
  if (m_replies != nullptr) *m_replies = TakeReplies();
}

}  // namespace net
