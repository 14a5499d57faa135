#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/devices/KDX_WindowsMobileDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/devices/KDX_StrategyUserData.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "ppd/PPD_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_File.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kHandheldSource = "KDX_WindowsMobileDevice";
constexpr std::uint32_t kDescriptionChunk = 10240;

const KorvexDeviceFileIntf_t::FormatTable_t& HandheldFormats() {
  static const KorvexDeviceFileIntf_t::FormatTable_t table{
      {L"GPSData", {gpxex::kGpx11Namespace, L"REZ 1.1 Default"}},
      {L"SupplementalMaps", {L"IMG", L"IMG-Format1", L"IMG-Format2"}},
  };
  return table;
}

const std::vector<std::wstring>& MapIdentifiers() {
  static const std::vector<std::wstring> identifiers{L"IMG-Format2", L"IMG-Format1", L"IMG"};
  return identifiers;
}

// The description on the handheld copied to the local file.
void CopyDescription(const std::wstring& handheldPath, const std::wstring& localPath) {
  ppd::File_t source;
  source.Open(handheldPath, ppd::kGenericRead, ppd::kOpenExisting, ppd::kFileAttributeNormal, 0);
  win::File_t target(localPath, win::kGenericWrite, win::kCreateAlways);
  std::vector<std::uint8_t> buffer(kDescriptionChunk);
  for (;;) {
    const std::uint32_t count = source.Read(buffer.data(), kDescriptionChunk);
    if (count == 0) break;
    if (target.Write(buffer.data(), count) < count) throw ppd::Error_t(kHandheldSource, __LINE__);
  }
}

}  // namespace

WindowsMobileDevice_t::WindowsMobileDevice_t(const std::wstring& descriptionPath,
                                             const KorvexDeviceFileFactoryIntf_t& factory)
    : m_descriptionPath(descriptionPath) {
  const glo::SmartPtr_t<win::SmartTempFile_t> copy(new win::SmartTempFile_t(L"tmp", 0));
  CopyDescription(descriptionPath, copy->GetPath());
  m_reader.reset(factory.Create(copy->GetPath()).Release());
  glo::Assert(m_reader != nullptr, kHandheldSource, __LINE__);
  const glo::Optional_t<std::wstring> shown = m_reader->GetDisplayName();
  m_name = shown.IsSet() ? shown.Get() : win::ResourceString_t(kIdsDefaultName, __FILE__, __LINE__).Get();
}

WindowsMobileDevice_t::~WindowsMobileDevice_t() = default;

const TransferKinds_t& WindowsMobileDevice_t::GetSupportedTransfers() const {
  return m_reader->GetDataTypes(HandheldFormats());
}

bool WindowsMobileDevice_t::HasTransferOptions(TransferKind_t kind) const { return ChoosesStorageLocation(kind); }

bool WindowsMobileDevice_t::HasTransferOptions(const TransferKinds_t& kinds) const { return ChoosesStorageLocation(kinds); }

wxWindow* WindowsMobileDevice_t::CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent) {
  glo::Assert(HasTransferOptions(kinds), kHandheldSource, __LINE__);
  if (!m_options) {
    std::vector<std::wstring> candidates;
    bool freeSpaceMode = false;
    if (kinds.count(0) || kinds.count(1)) {
      candidates = m_reader->GetFirstFilePaths(L"SupplementalMaps", MapIdentifiers(), L"Korvex", L"temp",
                                               KorvexDeviceFileIntf_t::kToUnit);
      freeSpaceMode = true;
    } else if (kinds.count(5)) {
      candidates = m_reader->GetFirstFilePaths(L"SupplementalMaps", MapIdentifiers(), L"Korvex", L"temp",
                                               KorvexDeviceFileIntf_t::kFromUnit);
    } else if (kinds.count(24)) {
      candidates = m_reader->GetFilePaths(L"CustomPOI", L"ZOV0.0", L"Korvex", L"poi", KorvexDeviceFileIntf_t::kToUnit);
      freeSpaceMode = true;
    }
    m_options = std::make_unique<WindowsMobileLocationList_t>(parent, m_descriptionPath, candidates, freeSpaceMode,
                                                              GetDeviceSettings().windowsMobileLocation.Get());
  }
  return m_options->GetSettingsWindow().GetWindow();
}

void WindowsMobileDevice_t::UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow*) {
  ppd::UpdateSettingsWindow(m_options ? &m_options->GetSettingsWindow() : nullptr, HasMaps(kinds));
}

bool WindowsMobileDevice_t::OptionsDialogIsEmpty() const { return !m_options || m_options->GetLocations().empty(); }

const std::vector<WindowsMobileLocation_t>& WindowsMobileDevice_t::GetLocations() const {
  static const std::vector<WindowsMobileLocation_t> none;
  return m_options ? m_options->GetLocations() : none;
}

std::uint32_t WindowsMobileDevice_t::GetUnitId() { return m_reader->GetUnitId(); }

ioa::ProductInventory_t WindowsMobileDevice_t::GetProductInventory() { return m_reader->GetProductInventory(); }

glo::Optional_t<WindowsMobileLocation_t> WindowsMobileDevice_t::GetSelectedLocation() const {
  if (!m_options) return {};
  return m_options->GetSelection();
}

WindowsMobileLocationList_t::WindowsMobileLocationList_t(wxWindow* parent, const std::wstring& descriptionPath,
                                                         const std::vector<std::wstring>& locationPaths,
                                                         bool freeSpaceMode, const std::wstring& rememberedName) {
  try {
    m_locations = FindWindowsMobileLocations(descriptionPath, locationPaths);
  } catch (const ppd::Exception_t&) {
    // A handheld gone between the search and the dialog lists nothing.
    m_locations.clear();
  }
  std::vector<const ppd::LocationIntf_t*> shown;
  for (const WindowsMobileLocation_t& location : m_locations) shown.push_back(&location);
  m_window = ppd::CreateSettingsWindow(parent, shown, freeSpaceMode, rememberedName);
}

glo::Optional_t<WindowsMobileLocation_t> WindowsMobileLocationList_t::GetSelection() const {
  const std::optional<std::size_t> selected = m_window->GetSelection();
  if (!selected || *selected >= m_locations.size()) return {};
  return glo::Optional_t<WindowsMobileLocation_t>(m_locations[*selected]);
}

glo::Optional_t<std::uint64_t> WindowsMobileDevice_t::GetMapMemorySize() {
  const glo::Optional_t<WindowsMobileLocation_t> location = GetSelectedLocation();
  if (!location.IsSet() || !location.Get().GetFreeSpace()) return {};
  return glo::Optional_t<std::uint64_t>(*location.Get().GetFreeSpace() + location.Get().GetUsedSpace());
}

void WindowsMobileDevice_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                                        const std::shared_ptr<vdb::Database_t>& database) {
  glo::Optional_t<WindowsMobileLocation_t> location;
  if (m_options && HasMaps(kinds)) {
    location = GetSelectedLocation();
    if (!location.IsSet()) {
      win::ShowMessageBox(win::ResourceString_t(kIdsNoLocations, __FILE__, __LINE__).FormatArgs({GetName()}, __FILE__,
                                                                                                 __LINE__),
                          win::kMbOk);
      throw IncompleteTransfer_t(kHandheldSource, __LINE__);
    }
    GetDeviceSettings().windowsMobileLocation.Set(location.Get().GetName());
  }
  MSTORXferThread_t::Params_t params;
  params.database = database;
  params.direction = direction;
  params.kinds = kinds;
  params.strategy = std::make_shared<WMDTransfer_t>(location, GetName());
  params.description = m_reader;
  params.supported = GetSupportedTransfers();
  if (RunMSTORTransferDialog(params) != kTransferDialogOk) throw IncompleteTransfer_t(kHandheldSource, __LINE__);
}

void WindowsMobileDevice_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(0, kinds, SendCopyOf(database));
}

vdb::Database_t* WindowsMobileDevice_t::Receive(const DataKinds_t& kinds) {
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(1, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

void WindowsMobileDevice_t::Send(vdb::Database_t& database, const DataKinds_t& kinds,
                                 tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                                 thr::CancelRequested_t& cancel) {
  WMDTransfer_t strategy(glo::Optional_t<WindowsMobileLocation_t>(), GetName());
  SendUserDataThroughStrategy(strategy, *m_reader, GetName(), database, kinds, progressDialog, messages, cancel);
}

glo::SmartPtr_t<vdb::Database_t> WindowsMobileDevice_t::Receive(const DataKinds_t& kinds,
                                                                tui::ProgressDlgIntf_t& progressDialog,
                                                                tui::MessageBoxIntf_t& messages,
                                                                thr::CancelRequested_t& cancel) {
  WMDTransfer_t strategy(glo::Optional_t<WindowsMobileLocation_t>(), GetName());
  return ReceiveUserDataThroughStrategy(strategy, *m_reader, GetName(), kinds, true, progressDialog, messages,
                                        cancel);
}

}  // namespace kdx
