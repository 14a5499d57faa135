#pragma once
// What the transfer tests share: the updater's texts from its language pack,
// a recording dialog that also keeps the order of the Cancel calls, and the
// interfaces that lead every thread of a transfer to the same recorders.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"

namespace pwytest {

// The texts the transfer shows, from the program's pack, for the test's
// whole life.
inline void UseUpdaterTexts() {
  static const bool loaded = win::SetResourceModule(win::LoadLanguagePack(glo::FromUtf8(vdtest::BinaryPath(PWY_LANGUAGE_PACK).string())));
  ASSERT_TRUE(loaded);
}

inline std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

class CancelRecordingDialog_t : public kdxtest::RecordingDialog_t {
 public:
  void HideCancel() override { Note(L"hide cancel"); }
  void ShowCancel() override { Note(L"show cancel"); }
  void SetItemText(int id, const std::wstring& text) override {
    kdxtest::RecordingDialog_t::SetItemText(id, text);
    Note(L"text " + std::to_wstring(id) + L" " + text);
  }
  std::vector<std::wstring> Notes() const {
    std::lock_guard<std::mutex> g(m_noteLock);
    return m_notes;
  }

 private:
  void Note(const std::wstring& note) {
    std::lock_guard<std::mutex> g(m_noteLock);
    m_notes.push_back(note);
  }
  mutable std::mutex m_noteLock;
  std::vector<std::wstring> m_notes;
};

struct XferRecorders_t {
  CancelRecordingDialog_t dialog;
  kdxtest::RecordingMessages_t messages;
  kdxtest::RecordingFatal_t fatal;

  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    for (const auto& shown : messages.Shown()) texts.push_back(shown.first);
    return texts;
  }
};

class XferUi_t : public kdx::TransferUiIntf_t {
 public:
  explicit XferUi_t(std::shared_ptr<XferRecorders_t> recorders) : m_recorders(std::move(recorders)) {}
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return m_recorders->dialog; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return m_recorders->messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return m_recorders->fatal; }

 private:
  std::shared_ptr<XferRecorders_t> m_recorders;
};

inline kdx::TransferUiFactory_t Factory(const std::shared_ptr<XferRecorders_t>& recorders) {
  return [recorders](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
    return std::make_unique<XferUi_t>(recorders);
  };
}

}  // namespace pwytest
