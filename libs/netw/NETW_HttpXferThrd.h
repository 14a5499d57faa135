#pragma once
// The workers of the HTTP transfer dialogs. A worker reaches its dialog only
// through the dialog interfaces it is given (proxies whose calls run on the
// user interface thread); what it hands back lives in a state it shares with
// the dialog, so a worker that outlives the dialog's stop wait writes
// nothing the dialog or its caller owns.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "afx/AFX_UiThread.h"
#include "err/ERR_FatalDialog.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "net/NET_BinaryDownloader.h"
#include "net/NET_HttpFile.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_MessageBox.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_TempFile.h"

namespace net {

// The files of a binary transfer: one per item, in order of completion,
// handed over only when every item was downloaded.
struct BinaryXferShared_t {
  std::mutex lock;
  win::SmartTempFileList_t files;
  bool complete = false;
  // The failure code of the first item that failed (an HTTP status or a
  // kDownload... code); 0 when none did.
  std::uint32_t failure = 0;
};

// The replies of a text transfer by request path.
struct TextXferShared_t {
  std::mutex lock;
  std::map<std::wstring, std::string> replies;
};

// What a dialog gives its worker.
struct BinaryXferParams_t {
  std::vector<DownloadItem_t> items;
  std::shared_ptr<BinaryXferShared_t> shared;
};

struct TextXferParams_t {
  bool secure = false;
  glo::SmartPtr_t<TextHttpFileIntf_t> file;
  int verb = kVerbPost;
  std::vector<std::wstring> paths;
  std::vector<std::string> bodies;
  std::shared_ptr<TextXferShared_t> shared;
};

// The internal checks of a text transfer: a verb of the numbering (below 7)
// and no bodies or one per path.
void CheckTextXfer(int verb, std::size_t paths, std::size_t bodies);

class HttpXferThrd_t {
 public:
  HttpXferThrd_t(tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox, err::FatalDialogIntf_t& reporter,
                 BinaryXferParams_t params);
  // Downloads and shows the done display; every failure is handled here: a
  // file that failed or a communication error shows 7709 and closes the
  // dialog (a file longer than offered closes it without 7709: the owner
  // tells the size mismatch), a cancel ends quietly, others are reported.
  void Run(thr::CancelRequested_t& cancel);
  // True when every item was downloaded; then the shared files hold them.
  bool Download(thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>& progress);

 private:
  void ShowCommunicationError();
  void CloseDialog();
  tui::ProgressDlgIntf_t& m_progress;
  tui::MessageBoxIntf_t& m_messageBox;
  err::FatalDialogIntf_t& m_reporter;
  BinaryXferParams_t m_params;
};

class TextHttpXferThrd_t {
 public:
  TextHttpXferThrd_t(tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                     err::FatalDialogIntf_t& reporter, TextXferParams_t params);
  virtual ~TextHttpXferThrd_t() = default;
  TextHttpXferThrd_t(const TextHttpXferThrd_t&) = delete;
  TextHttpXferThrd_t& operator=(const TextHttpXferThrd_t&) = delete;
  virtual void Run(thr::CancelRequested_t& cancel);

 private:
  void Stop();
  void CloseDialog();
  tui::ProgressDlgIntf_t& m_progress;
  tui::MessageBoxIntf_t& m_messageBox;
  err::FatalDialogIntf_t& m_reporter;
  TextXferParams_t m_params;
};

// The thread functions: the worker with proxies of the dialog's access
// point and the thread's stop event.
unsigned HttpXferThreadProc(afx::UiThreadContext_t& context);
unsigned TextHttpXferThreadProc(afx::UiThreadContext_t& context);

}  // namespace net
