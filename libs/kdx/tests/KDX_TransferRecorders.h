#pragma once
// Recorders standing in for a transfer thread's proxies: a progress dialog
// and a message box that keep what they are told (under a lock, since the
// worker and the progress thread write while the test reads), a fatal-error
// report, and the interfaces that lead every thread to the same recorders.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "err/ERR_FatalDialog.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"

namespace kdxtest {

// The dialog's state as the calls leave it, under a lock (a progress thread
// writes while the test reads).
class RecordingDialog_t : public tui::ProgressDlgIntf_t {
 public:
  void SetItemText(int id, const std::wstring& text) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_lines[id] = text;
    m_calls.push_back(L"text " + std::to_wstring(id) + L" " + text);
  }
  void ShowItem(int, int) override {}
  void SetPosition(int position) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_position = position;
    ++m_positions;
  }
  void SetTitle(const std::wstring& text) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_title = text;
  }
  void CenterOnParent() override {}
  void Collapse() override {}
  void ShowProgressBar() override { Set(m_barShown, true); }
  void HideProgressBar() override { Set(m_barShown, false); }
  void StartIndefinite() override {
    std::lock_guard<std::mutex> g(m_lock);
    m_indefinite = true;
    m_calls.push_back(L"indefinite");
  }
  void StopIndefinite() override { Set(m_indefinite, false); }
  void DisableCancel() override { Set(m_cancelEnabled, false); }
  void EnableCancel() override { Set(m_cancelEnabled, true); }
  void HideCancel() override {}
  void ShowCancel() override {}
  void ShowDone() override { Set(m_done, true); }
  void Close() override { Set(m_closed, true); }
  // Forgets the completion page and the close, for the next transfer.
  void ClearEnds() {
    Set(m_done, false);
    Set(m_closed, false);
  }

  std::wstring Line(int id) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto found = m_lines.find(id);
    return found == m_lines.end() ? L"<unset>" : found->second;
  }
  std::wstring Title() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_title;
  }
  int Position() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_position;
  }
  int Positions() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_positions;
  }
  bool Done() const { return Get(m_done); }
  bool Closed() const { return Get(m_closed); }
  bool BarShown() const { return Get(m_barShown); }
  bool CancelEnabled() const { return Get(m_cancelEnabled); }
  bool Indefinite() const { return Get(m_indefinite); }
  std::vector<std::wstring> Calls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls;
  }

 private:
  void Set(bool& flag, bool value) {
    std::lock_guard<std::mutex> g(m_lock);
    flag = value;
  }
  bool Get(const bool& flag) const {
    std::lock_guard<std::mutex> g(m_lock);
    return flag;
  }
  mutable std::mutex m_lock;
  std::map<int, std::wstring> m_lines;
  std::vector<std::wstring> m_calls;
  std::wstring m_title;
  int m_position = -1;
  int m_positions = 0;
  bool m_barShown = true;
  bool m_cancelEnabled = true;
  bool m_indefinite = false;
  bool m_done = false;
  bool m_closed = false;
};

class RecordingFatal_t : public err::FatalDialogIntf_t {
 public:
  void Report(const std::string& file, unsigned line, const std::wstring& message, const std::string&,
              const std::wstring&) override {
    std::lock_guard<std::mutex> g(m_lock);
    reports.push_back(file + ":" + std::to_string(line));
    messages.push_back(message);
  }
  std::size_t Count() const {
    std::lock_guard<std::mutex> g(m_lock);
    return reports.size();
  }
  mutable std::mutex m_lock;
  std::vector<std::string> reports;
  std::vector<std::wstring> messages;
};

class RecordingMessages_t : public tui::MessageBoxIntf_t {
 public:
  // The scripted answers in turn, then 1 (OK).
  int Show(const std::wstring& text, unsigned flags) override {
    std::lock_guard<std::mutex> g(m_lock);
    shown.emplace_back(text, flags);
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void ShowNoResult(const std::wstring& text, unsigned flags) override { Show(text, flags); }
  std::vector<std::pair<std::wstring, unsigned>> Shown() const {
    std::lock_guard<std::mutex> g(m_lock);
    return shown;
  }
  mutable std::mutex m_lock;
  std::vector<std::pair<std::wstring, unsigned>> shown;
  std::vector<int> answers;
};

// Every thread's interfaces lead to the same recorders; the progress
// thread's dialog calls can be held up to show the bounded wait.
struct Recorders_t {
  RecordingDialog_t dialog;
  RecordingMessages_t messages;
  RecordingFatal_t fatal;
  win::Event_t progressMayGo{true, true};
};

class ForwardingUi_t : public kdx::TransferUiIntf_t {
 public:
  explicit ForwardingUi_t(std::shared_ptr<Recorders_t> recorders) : m_recorders(std::move(recorders)) {}
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return m_recorders->dialog; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return m_recorders->messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return m_recorders->fatal; }

 private:
  std::shared_ptr<Recorders_t> m_recorders;
};

}  // namespace kdxtest
