#pragma once
// A progress dialog as code below the windows drives it: the interface alone,
// so a library that shows no window can take one (TUI_ProgressDlg.h has the
// dialogs and the worker's proxy).

#include <string>

namespace tui {

// Control and string numbers of the progress templates.
enum : int {
  kIdcProgressBar = 5880,
  kIdcIndefiniteBar = 5891,
  kIdcText1 = 5881,
  kIdcText2 = 5882,
  kIdcText3 = 5883,
  kIdcAbort = 2,
  kIddProgress = 5884,
  kIddProgressNoButton = 5886,
  kIddProgressCompact = 5890,
  kIdsInitializing = 5887,
  kIdsOk = 5885,
};

class ProgressDlgIntf_t {
 public:
  virtual ~ProgressDlgIntf_t() = default;
  virtual void SetItemText(int controlId, const std::wstring& text) = 0;
  virtual void ShowItem(int controlId, int showCommand) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void SetTitle(const std::wstring& text) = 0;
  virtual void CenterOnParent() = 0;
  virtual void Collapse() = 0;
  virtual void ShowProgressBar() = 0;
  virtual void HideProgressBar() = 0;
  virtual void StartIndefinite() = 0;
  virtual void StopIndefinite() = 0;
  virtual void DisableCancel() = 0;
  virtual void EnableCancel() = 0;
  virtual void HideCancel() = 0;
  virtual void ShowCancel() = 0;
  virtual void ShowDone() = 0;
  virtual void Close() = 0;
};

}  // namespace tui
