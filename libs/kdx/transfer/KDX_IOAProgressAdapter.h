#pragma once
// A transfer's phased progress that shows every change at once on a progress
// dialog: the phase as a sentence in line 5881, the position as the bar and a
// percentage line with the time remaining, and the completion page at phase
// 15. Device operations that run inside another transfer are handed one.

#include <cstdint>
#include <string>

#include "kdx/core/KDX_Device.h"
#include "tui/TUI_ProgressDlgIntf.h"

namespace kdx {

class IOAProgressAdapter_t : public Progress_t {
 public:
  // dialog: the dialog or its proxy, not owned; direction 0 send, 1
  // receive, 2 erase.
  IOAProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, std::int32_t direction, const std::wstring& deviceName);

 protected:
  // Runs on the thread that changed the progress, with its lock held.
  void OnChanged() override;

 private:
  void ShowTitle(const std::wstring& deviceName);
  void ShowPhase();
  void ShowProgress();
  void ShowDone();

  tui::ProgressDlgIntf_t& m_dialog;
  std::int32_t m_direction;
};

}  // namespace kdx
