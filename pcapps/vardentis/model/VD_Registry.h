#pragma once
// The application's registry settings that start-up reads, and the check of
// the saved toolbar layout.

#include <string>

#include "win/WIN_RegValue.h"

namespace vd {

class Registry_t {
 public:
  // Built in one batch of registry writes under the settings key.
  explicit Registry_t(const win::RegKey_t& settingsKey);
  // The program-wide settings under the program's settings key.
  static Registry_t& Instance();

  // Start the main frame maximized (no default).
  win::RegValue_t<bool>& StartMaximized() { return m_startMaximized; }
  // The last main-frame rectangle (no default).
  win::RegValue_t<win::Rect_t>& FrameRect() { return m_frameRect; }
  // Show the mini map (default false).
  win::RegValue_t<bool>& ShowMiniMap() { return m_showMiniMap; }
  // The File Open dialog's filter index, from 1 (default 1).
  win::RegValue_t<short>& FileOpenFormat() { return m_fileOpenFormat; }
  // The folder the file dialogs start in; empty leaves it to the dialog.
  win::RegValue_t<std::wstring>& DefaultDirectory() { return m_defaultDirectory; }

 private:
  Registry_t(const win::RegKey_t& settingsKey, const win::RegBatch_t& batch);

  win::RegValue_t<bool> m_startMaximized;
  win::RegValue_t<win::Rect_t> m_frameRect;
  win::RegValue_t<bool> m_showMiniMap;
  win::RegValue_t<short> m_fileOpenFormat;
  win::RegValue_t<std::wstring> m_defaultDirectory;
};

// The saved toolbar layout is kept only when "ToolBars\Version" under the
// settings key holds the 4 bytes 01 00 00 00 as a binary value. Otherwise
// (missing, another number, or stored with another type or size) the key
// "ToolBars" is deleted with everything below it and made again with
// "Version" = 1. True when the layout was reset. Other registry failures pass.
bool CheckToolBarLayoutVersion(const win::RegKey_t& settingsKey);

}  // namespace vd
