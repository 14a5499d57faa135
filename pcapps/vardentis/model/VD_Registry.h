#pragma once
// The program's own per-user settings below the settings key, each a typed
// registry value with its default (or none), and the check of the saved
// toolbar layout. Components read a value's cache, change it and store it
// at once; only the main window's placement is stored when the frame goes.

#include <string>

#include "VD_TransferSettings.h"
#include "vdb/records/VDB_TrackFilter.h"
#include "win/WIN_RegValue.h"

namespace vd {

class Registry_t {
 public:
  // Built in one batch of registry writes under the settings key. A value
  // without default that is stored with the wrong type or size is deleted
  // and stays absent.
  explicit Registry_t(const win::RegKey_t& settingsKey);
  Registry_t(const Registry_t&) = delete;
  Registry_t& operator=(const Registry_t&) = delete;
  // The program-wide settings under the program's settings key.
  static Registry_t& Instance();

  const win::RegKey_t& GetSettingsKey() const { return m_settingsKey; }
  // The list page the form view shows first.
  win::RegValue_t<unsigned int>& ActivePage() { return m_activePage; }
  win::RegValue_t<bool>& ShowCrossHair() { return m_showCrossHair; }
  win::RegValue_t<bool>& ShowMiniMap() { return m_showMiniMap; }
  // The mini map takes a quarter of the map window (a fifth when false).
  win::RegValue_t<bool>& LargeMiniMap() { return m_largeMiniMap; }
  // Start the main frame maximized (no default).
  win::RegValue_t<bool>& StartMaximized() { return m_startMaximized; }
  // The last restored main-frame rectangle (no default).
  win::RegValue_t<win::Rect_t>& FrameRect() { return m_frameRect; }
  // The File Open dialog's filter index, from 1.
  win::RegValue_t<short>& FileOpenFormat() { return m_fileOpenFormat; }
  // The DXF export options (key "ExportDXF").
  win::RegValue_t<double>& DegreesToDUs() { return m_degreesToDUs; }
  win::RegValue_t<double>& MajorUnitsToDUs() { return m_majorUnitsToDUs; }
  win::RegValue_t<double>& MinorUnitsToDUs() { return m_minorUnitsToDUs; }
  win::RegValue_t<double>& TextUnitsToDUs() { return m_textUnitsToDUs; }
  win::RegValue_t<bool>& IncludeElevInfo() { return m_includeElevInfo; }
  win::RegValue_t<bool>& AdjustWestern() { return m_adjustWestern; }
  win::RegValue_t<bool>& ExportDXFSymbols() { return m_exportDxfSymbols; }
  win::RegValue_t<int>& CoordFormat() { return m_coordFormat; }
  // The list pane's width (no default).
  win::RegValue_t<int>& SplitSize() { return m_splitSize; }
  // The map tool active when the map window closed (no default).
  win::RegValue_t<int>& CurrentTool() { return m_currentTool; }
  // Held for the find dialogs, which keep their own values there.
  const win::RegKey_t& GetFindKey() const { return m_findKey; }
  // The folder the file dialogs start in; empty leaves it to the dialog.
  win::RegValue_t<std::wstring>& DefaultDirectory() { return m_defaultDirectory; }
  TransferSettings_t& Transfer() { return m_transfer; }
  // The track filter last chosen.
  win::RegValue_t<double>& DistanceFilterThreshold() { return m_distanceFilterThreshold; }
  win::RegValue_t<double>& TimeFilterThreshold() { return m_timeFilterThreshold; }
  win::RegValue_t<int>& AutoFilterThreshold() { return m_autoFilterThreshold; }
  win::RegValue_t<unsigned int>& DouglasFilterThreshold() { return m_douglasFilterThreshold; }
  win::RegValue_t<vdb::TrackFilterIntf_t::FilterMethod_t>& FilterMethod() { return m_filterMethod; }
  win::RegValue_t<bool>& MoreWptDetails() { return m_moreWptDetails; }
  win::RegValue_t<bool>& ShowingFormView() { return m_showingFormView; }

 private:
  Registry_t(const win::RegKey_t& settingsKey, const win::RegBatch_t& batch);

  win::RegKey_t m_settingsKey;
  win::RegKey_t m_exportDxfKey;
  win::RegValue_t<unsigned int> m_activePage;
  win::RegValue_t<bool> m_showCrossHair;
  win::RegValue_t<bool> m_showMiniMap;
  win::RegValue_t<bool> m_largeMiniMap;
  win::RegValue_t<bool> m_startMaximized;
  win::RegValue_t<win::Rect_t> m_frameRect;
  win::RegValue_t<short> m_fileOpenFormat;
  win::RegValue_t<double> m_degreesToDUs;
  win::RegValue_t<double> m_majorUnitsToDUs;
  win::RegValue_t<double> m_minorUnitsToDUs;
  win::RegValue_t<double> m_textUnitsToDUs;
  win::RegValue_t<bool> m_includeElevInfo;
  win::RegValue_t<bool> m_adjustWestern;
  win::RegValue_t<bool> m_exportDxfSymbols;
  win::RegValue_t<int> m_coordFormat;
  win::RegValue_t<int> m_splitSize;
  win::RegValue_t<int> m_currentTool;
  win::RegKey_t m_findKey;
  win::RegValue_t<std::wstring> m_defaultDirectory;
  win::RegKey_t m_transferKey;
  TransferSettings_t m_transfer;
  win::RegValue_t<double> m_distanceFilterThreshold;
  win::RegValue_t<double> m_timeFilterThreshold;
  win::RegValue_t<int> m_autoFilterThreshold;
  win::RegValue_t<unsigned int> m_douglasFilterThreshold;
  win::RegValue_t<vdb::TrackFilterIntf_t::FilterMethod_t> m_filterMethod;
  win::RegValue_t<bool> m_moreWptDetails;
  win::RegValue_t<bool> m_showingFormView;
};

// The saved toolbar layout is kept only when "ToolBars\Version" under the
// settings key holds the 4 bytes 01 00 00 00 as a binary value. Otherwise
// (missing, another number, or stored with another type or size) the key
// "ToolBars" is deleted with everything below it and made again with
// "Version" = 1. True when the layout was reset. Other registry failures pass.
bool CheckToolBarLayoutVersion(const win::RegKey_t& settingsKey);

}  // namespace vd
