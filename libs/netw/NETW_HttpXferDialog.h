#pragma once
// The modal transfer dialogs: a list of files downloaded into temporary
// files, or one text request posted, each on a worker thread of its own
// while the dialog shows the progress and offers Abort.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_UiThread.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "net/NET_BinaryDownloader.h"
#include "net/NET_HttpFile.h"
#include "netw/NETW_HttpXferThrd.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_TempFile.h"

namespace net {

class HttpXferDialog_t : public tui::ProgressDlg_t {
 public:
  // The title is string 7708 when none is given. After IDOK the results
  // hold one temporary file per item; after IDCANCEL they are not touched.
  HttpXferDialog_t(const std::vector<DownloadItem_t>& items, win::SmartTempFileList_t* results, bool autoClose,
                   const glo::Optional_t<std::wstring>& title = {});
  ~HttpXferDialog_t() override;

  void OnInitDialog() override;
  // With autoClose the dialog ends IDOK at once; otherwise it shows the OK
  // button.
  void ShowDone() override;
  void StopWorker() override;
  // The code of the first item that failed (kDownloadSizeMismatch for a
  // body past its declared size), 0 when none did.
  std::uint32_t GetFailureCode() const;

 private:
  std::unique_ptr<afx::UiThread_t> m_worker;
  std::vector<DownloadItem_t> m_items;
  win::SmartTempFileList_t* m_results;
  bool m_autoClose;
  std::wstring m_title;
  std::shared_ptr<BinaryXferShared_t> m_shared;
};

// What the two text dialogs share: the requests, the worker that sends them
// and the stop that aborts it (the stop event cancels the transfer at its
// next progress call, at least once a second, so a silent server cannot
// hold the dialog).
class TextXferDlgBase_t : public tui::ProgressDlg_t {
 public:
  ~TextXferDlgBase_t() override;
  void OnInitDialog() override;
  void StopWorker() override;

 protected:
  TextXferDlgBase_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file, int verb,
                    std::vector<std::wstring> paths, std::vector<std::string> bodies,
                    const glo::Optional_t<std::wstring>& title);
  // The replies the worker handed over, by path.
  std::map<std::wstring, std::string> TakeReplies();

 private:
  std::unique_ptr<afx::UiThread_t> m_worker;
  bool m_secure;
  glo::SmartPtr_t<TextHttpFileIntf_t> m_file;
  int m_verb;
  std::vector<std::wstring> m_paths;
  std::vector<std::string> m_bodies;
  std::wstring m_title;
  std::shared_ptr<TextXferShared_t> m_shared;
};

class TextHttpXferDlg_t : public TextXferDlgBase_t {
 public:
  // One request with the file (over HTTPS when secure); the title is string
  // 7712 when none is given. After IDOK the reply holds the reply text, or
  // is empty when the transfer produced none.
  TextHttpXferDlg_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file, int verb,
                    glo::Optional_t<std::string>* reply, const std::wstring& path, const std::string& body = {},
                    const glo::Optional_t<std::wstring>& title = {});

  // Hands over the reply of the smallest path.
  void ShowDone() override;

 private:
  glo::Optional_t<std::string>* m_reply;
};

// One request per path, with the body of the same place when bodies are
// given (none for GETs). After IDOK the replies hold one text per path that
// was answered, keyed by the path.
class MultipartTextHttpXferDlg_t : public TextXferDlgBase_t {
 public:
  MultipartTextHttpXferDlg_t(bool secure, const glo::SmartPtr_t<TextHttpFileIntf_t>& file, int verb,
                             std::map<std::wstring, std::string>* replies, const std::vector<std::wstring>& paths,
                             const std::vector<std::string>& bodies = {},
                             const glo::Optional_t<std::wstring>& title = {});

  void ShowDone() override;

 private:
  std::map<std::wstring, std::string>* m_replies;
};

}  // namespace net
