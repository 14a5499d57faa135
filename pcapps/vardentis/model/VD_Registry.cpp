/*
 * Builds the program's settings as typed registry values, removes stored values that cannot be
 * read, and resets a toolbar layout of another version. The public constructor opens a write batch
 * and passes it to the private one, which builds the members and then checks the filter method.
 * CheckToolBarLayoutVersion works on the settings key alone and needs no Registry_t.
 */
#include "VD_Registry.h"

#include "glo/GLO_Exception.h"

namespace vd {

namespace {

// A value that has no default and cannot be read as its type is deleted, so
// it reads as absent: otherwise every start would fail on it.
template <class T>
const win::RegKey_t& WithoutUnreadable(const win::RegKey_t& key, const wchar_t* name) {
  // Only whether the read throws matters; the value itself is discarded. Returning the key lets
  // the check stand inside a member initialiser, so it runs before the member is built from that
  // key.
  glo::Optional_t<T> value;
  try {
    win::impl::ReadRegValue(key, name, value);
  } catch (const win::RegException_t&) {
    key.DeleteValue(name);
  }
  return key;
}

using FilterMethod_t = vdb::TrackFilterIntf_t::FilterMethod_t;

}  // namespace

// The temporary batch lasts through the whole delegated constructor; a local in its body would
// begin only after the members were built. Members are built in the order the class declares them,
// so m_exportDxfKey and m_transferKey must stay declared ahead of the values that use them.
Registry_t::Registry_t(const win::RegKey_t& settingsKey) : Registry_t(settingsKey, win::RegBatch_t(settingsKey)) {}

// The batch lives until every value is built and written back.
Registry_t::Registry_t(const win::RegKey_t& settingsKey, const win::RegBatch_t& /*batch*/)
    : m_settingsKey(settingsKey),
      m_exportDxfKey(settingsKey, L"ExportDXF"),
      m_activePage(settingsKey, L"ActivePage", 0u),
      m_showCrossHair(settingsKey, L"ShowCrossHair", false),
      m_showMiniMap(settingsKey, L"ShowMiniMap", true),
      m_largeMiniMap(settingsKey, L"LargeMiniMap", false),
      m_startMaximized(WithoutUnreadable<bool>(settingsKey, L"StartMaximized"), L"StartMaximized"),
      m_frameRect(WithoutUnreadable<win::Rect_t>(settingsKey, L"FrameRect"), L"FrameRect"),
      m_fileOpenFormat(settingsKey, L"FileOpenFormat", short{1}),
      m_degreesToDUs(m_exportDxfKey, L"DegreesToDUs", 1.0),
      m_majorUnitsToDUs(m_exportDxfKey, L"MajorUnitsToDUs", 1.0),
      m_minorUnitsToDUs(m_exportDxfKey, L"MinorUnitsToDUs", 1.0),
      m_textUnitsToDUs(m_exportDxfKey, L"TextUnitsToDUs", 1.0),
      m_includeElevInfo(m_exportDxfKey, L"IncludeElevInfo", true),
      m_adjustWestern(m_exportDxfKey, L"AdjustWestern", false),
      m_exportDxfSymbols(m_exportDxfKey, L"ExportDXFSymbols", true),
      m_coordFormat(m_exportDxfKey, L"CoordFormat", 0),
      m_splitSize(WithoutUnreadable<int>(settingsKey, L"SplitSize"), L"SplitSize"),
      m_currentTool(WithoutUnreadable<int>(settingsKey, L"CurrentTool"), L"CurrentTool"),
      m_findKey(settingsKey, L"Find"),
      m_defaultDirectory(settingsKey, L"Default Directory", std::wstring()),
      m_transferKey(settingsKey, L"Transfer"),
      m_transfer(m_transferKey),
      m_distanceFilterThreshold(settingsKey, L"DistanceFilterThreshold", 100.0),
      m_timeFilterThreshold(settingsKey, L"TimeFilterThreshold", 30.0),
      m_autoFilterThreshold(settingsKey, L"AutoFilterThreshold", 0),
      m_douglasFilterThreshold(settingsKey, L"DouglasFilterThreshold", 100u),
      m_filterMethod(settingsKey, L"FilterMethod", FilterMethod_t::kAutomatic),
      m_moreWptDetails(settingsKey, L"MoreWptDetails", false),
      m_showingFormView(settingsKey, L"ShowingFormView", true) {
  // The registry can hold a number that is no filter method; it is replaced by the default,
  // kAutomatic. A method added after kMaximumPoints would be reset here too unless the upper bound
  // moves with it.
  const FilterMethod_t method = m_filterMethod.Get();
  if (method < FilterMethod_t::kNone || method > FilterMethod_t::kMaximumPoints) {
    glo::Assert(m_filterMethod.GetDefault().IsSet(), "Registry", __LINE__);
    m_filterMethod.Set(m_filterMethod.GetDefault().Get());
  }
}

Registry_t& Registry_t::Instance() {
  // The settings key is taken once, at the first call; a later change of it does not reach this
  // object.
  static Registry_t registry(win::GetSettingsKey());
  return registry;
}

bool CheckToolBarLayoutVersion(const win::RegKey_t& settingsKey) {
  const wchar_t* const kToolBars = L"ToolBars";
  const wchar_t* const kVersion = L"Version";
  win::RegBatch_t batch(settingsKey);
  {
    // The inner block ends this key object before DeleteKeyTree removes the key it stands for.
    const win::RegKey_t toolBars(settingsKey, kToolBars);
    glo::Optional_t<int> version;
    try {
      if (win::impl::ReadRegValue(toolBars, kVersion, version) && version.Get() == 1) return false;
    } catch (const win::RegError_t& e) {
      // 0: another type or fewer bytes; 234: more bytes. A damaged layout
      // value is reset like an old one instead of ending start-up.
      if (e.GetErrorCode() != 0 && e.GetErrorCode() != 234) throw;
    }
  }
  settingsKey.DeleteKeyTree(kToolBars);
  const win::RegKey_t toolBars(settingsKey, kToolBars);
  // Building the value with its default is what stores "Version" = 1, so the variable is needed
  // although nothing reads it. The next check then finds 1 and keeps the layout.
  win::RegValue_t<int> version(toolBars, kVersion, 1);
  return true;
}

}  // namespace vd
