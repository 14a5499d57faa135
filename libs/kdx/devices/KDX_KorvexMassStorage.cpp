#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Char.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/transfer/KDX_KMPDTransfer.h"
#include "kdx/transfer/KDX_MSDTransfer.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kml/KML_Schemas.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

constexpr const char* kMassStorageSource = "KDX_KorvexMassStorage";
constexpr const wchar_t* kImageExtension = L".IMG";
const std::vector<std::wstring>& ImageFormats() {
  static const std::vector<std::wstring> formats{L"IMG", L"IMG-Format1", L"IMG-Format2"};
  return formats;
}

constexpr const wchar_t* kGpx11 = gpxex::kGpx11Namespace;
constexpr const wchar_t* kKml22 = kml::kKml22Namespace;
constexpr const wchar_t* kFitnessLog = gpxex::kSwxNamespace;

const KorvexDeviceFileIntf_t::FormatTable_t& TransferFormats() {
  static const KorvexDeviceFileIntf_t::FormatTable_t table{
      {L"GPSData", {kGpx11, L"REZ 1.1 Default"}},
      {L"UserDataSync", {kGpx11, L"REZ 1.1 Default"}},
      {L"LinkedPhotos", {kGpx11, L"REZ 1.1 Default"}},
      {L"GeotaggedPhotos", {L"JPG"}},
      {L"SupplementalMaps", ImageFormats()},
      {L"PreProgrammedMaps", ImageFormats()},
      {L"CustomPOI", {L"KPI0.0"}},
      {L"LaneAssist", {L"JCV"}},
      {L"FitnessHistory", {kFitnessLog}},
      {L"CustomMaps", {kKml22}},
      {L"Hawkview", {L"JNX"}},
  };
  return table;
}

// The path split where the device's own part begins: after the root, or
// after the first "/" of an absolute path.
std::pair<std::wstring, std::wstring> SplitAtRoot(const std::wstring& root, const std::wstring& path) {
  if (!root.empty() && path.compare(0, root.size(), root) == 0) return {root, path.substr(root.size())};
  if (!path.empty() && path[0] == L'/') return {L"/", path.substr(1)};
  return {L"", path};
}

}  // namespace

KorvexMassStorage_t::KorvexMassStorage_t(const std::wstring& root, const std::wstring& name,
                                         const std::wstring& descriptionPath,
                                         const KorvexDeviceFileFactoryIntf_t& factory, DeviceFilesIntf_t* files)
    : m_name(name), m_descriptionPath(descriptionPath) {
  Open(descriptionPath, factory);
  m_strategy = std::make_unique<MSDTransfer_t>(root, m_shownName, files);
}

KorvexMassStorage_t::KorvexMassStorage_t(const std::wstring& name, const std::wstring& descriptionPath,
                                         const KorvexDeviceFileFactoryIntf_t& factory, DeviceFilesIntf_t* files,
                                         ProgramLauncherIntf_t* launcher)
    : m_name(name), m_descriptionPath(descriptionPath) {
  Open(descriptionPath, factory);
  m_strategy = std::make_unique<KMPDTransfer_t>(m_shownName, files, launcher);
}

KorvexMassStorage_t::KorvexMassStorage_t(const KorvexMassStorage_t& unit, WorkerCopy_t)
    : m_name(unit.m_name),
      m_descriptionPath(unit.m_descriptionPath),
      m_reader(unit.m_reader),
      m_strategy(unit.m_strategy),
      m_shownName(unit.m_shownName),
      m_insideWorkerTransfer(true) {}

KorvexMassStorage_t::~KorvexMassStorage_t() = default;

std::shared_ptr<KorvexMassStorage_t> KorvexMassStorage_t::MakeWorkerCopy() const {
  return std::shared_ptr<KorvexMassStorage_t>(new KorvexMassStorage_t(*this, WorkerCopy_t{}));
}

void KorvexMassStorage_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                                      const std::shared_ptr<vdb::Database_t>& database) {
  MSTORXferThread_t::Params_t params;
  params.database = database;
  params.direction = direction;
  params.kinds = kinds;
  params.strategy = m_strategy;
  params.description = m_reader;
  params.supported = GetSupportedTransfers();
  params.unit = MakeWorkerCopy();
  if (RunMSTORTransferDialog(params) != kTransferDialogOk) throw IncompleteTransfer_t(kMassStorageSource, __LINE__);
}

void KorvexMassStorage_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(0, kinds, SendCopyOf(database));
}

vdb::Database_t* KorvexMassStorage_t::Receive(const DataKinds_t& kinds) {
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(1, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

void KorvexMassStorage_t::Open(const std::wstring& descriptionPath, const KorvexDeviceFileFactoryIntf_t& factory) {
  // The finders make a unit only after finding its description.
  glo::Assert(win::FoundFile_t(descriptionPath).IsFound(), kMassStorageSource, __LINE__);
  m_reader.reset(factory.Create(descriptionPath).Release());
  glo::Assert(m_reader != nullptr, kMassStorageSource, __LINE__);
  m_shownName = ShownName();
}

std::wstring KorvexMassStorage_t::ShownName() const {
  const glo::Optional_t<std::wstring> shown = m_reader->GetDisplayName();
  return shown.IsSet() ? shown.Get() : m_name;
}

const TransferKinds_t& KorvexMassStorage_t::GetSupportedTransfers() const {
  return m_reader->GetDataTypes(TransferFormats());
}

std::uint32_t KorvexMassStorage_t::GetUnitId() { return m_reader->GetUnitId(); }

void KorvexMassStorage_t::SetName(const std::wstring& name) {
  m_reader->SetDisplayName(name);
  m_shownName = ShownName();
}

ioa::ProductInventory_t KorvexMassStorage_t::GetProductInventory() { return m_reader->GetProductInventory(); }

std::wstring KorvexMassStorage_t::GetDeviceRoot() const { return m_strategy->ToDevicePath(L""); }

std::wstring KorvexMassStorage_t::GetLocationPath(const std::wstring& dataType, const std::wstring& format,
                                                  const std::wstring& folder, const std::wstring& baseName,
                                                  std::int32_t direction) const {
  const std::vector<std::wstring> locations = m_reader->GetFilePaths(dataType, format, folder, baseName, direction);
  return locations.empty() ? std::wstring() : m_strategy->ToDevicePath(locations.front());
}

std::wstring KorvexMassStorage_t::FullPath(const std::wstring& dataType, const std::wstring& format,
                                           std::int32_t direction) const {
  try {
    return GetLocationPath(dataType, format, kDefaultFolder, kDefaultBaseName, direction);
  } catch (const MSTORException_t&) {
    // A location that would leave the device names no image of it.
    return {};
  }
}

void KorvexMassStorage_t::AddNumberedImageNames(const std::wstring& root, const std::wstring& path,
                                                const std::wstring& extension, std::set<std::wstring>& names) {
  if (path.empty()) return;
  const auto [head, rest] = SplitAtRoot(root, path);
  // The root is the system's path: only the device's part is upper-cased.
  const std::wstring upper = head + glo::ToUpper(rest, win::kLocaleUserDefault);
  names.insert(upper);
  const std::size_t at = upper.find(extension, head.size());
  const std::wstring stem = at == std::wstring::npos ? upper : upper.substr(0, at);
  for (wchar_t digit = L'1'; digit <= L'9'; ++digit) names.insert(stem + digit + extension);
}

std::vector<std::wstring> KorvexMassStorage_t::PresentImages(const std::set<std::wstring>& candidates) const {
  const std::wstring root = GetDeviceRoot();
  std::vector<std::wstring> present;
  for (const std::wstring& candidate : candidates) {
    try {
      // The drive's own spelling of the name, so that callers can open it.
      const auto [head, rest] = SplitAtRoot(root, candidate);
      const std::vector<std::wstring> components = SplitLocation(rest, kMassStorageSource, __LINE__);
      // Below a drive's root a link is never followed.
      const std::wstring onDevice = !root.empty() && head == root
                                        ? ResolveInside(head, components, kMassStorageSource, __LINE__)
                                        : ResolveUnder(head, components);
      if (win::FileExists(onDevice)) present.push_back(onDevice);
    } catch (const glo::Exception_t&) {
    }
  }
  return present;
}

std::vector<std::wstring> KorvexMassStorage_t::GetMapImages() {
  std::set<std::wstring> candidates;
  for (const std::wstring& format : ImageFormats()) {
    const std::wstring path = FullPath(L"BuiltInMaps", format, KorvexDeviceFileIntf_t::kToUnit);
    if (!path.empty()) candidates.insert(path);
  }
  const std::wstring root = GetDeviceRoot();
  for (const wchar_t* dataType : {L"PreProgrammedMaps", L"SupplementalMaps"})
    for (const std::wstring& format : ImageFormats())
      AddNumberedImageNames(root, FullPath(dataType, format, KorvexDeviceFileIntf_t::kToUnit), kImageExtension,
                            candidates);
  return PresentImages(candidates);
}

std::vector<std::wstring> KorvexMassStorage_t::GetBaseMapImages() {
  std::set<std::wstring> candidates;
  const std::wstring root = GetDeviceRoot();
  for (const std::wstring& format : ImageFormats())
    AddNumberedImageNames(root, FullPath(L"BaseMaps", format, KorvexDeviceFileIntf_t::kToUnit), kImageExtension,
                          candidates);
  return PresentImages(candidates);
}

glo::Optional_t<std::uint64_t> KorvexMassStorage_t::GetMapMemorySize() {
  const std::vector<std::wstring> locations =
      m_reader->GetFirstFilePaths(L"SupplementalMaps", {L"IMG-Format2", L"IMG-Format1", L"IMG"}, kDefaultFolder,
                                  kDefaultBaseName, KorvexDeviceFileIntf_t::kToUnit);
  if (locations.empty()) throw glo::CommunicationsError_t(kMassStorageSource, __LINE__);
  try {
    const std::wstring path = m_strategy->ToDevicePath(locations.front());
    // GetAvailableSpace counts the image it would replace as room.
    const glo::Optional_t<std::uint64_t> room = m_strategy->GetAvailableSpace(path);
    if (!room.IsSet()) throw glo::CommunicationsError_t(kMassStorageSource, __LINE__);
    return room;
  } catch (const MSTORException_t&) {
    throw glo::CommunicationsError_t(kMassStorageSource, __LINE__);
  } catch (const win::Error_t&) {
    throw glo::CommunicationsError_t(kMassStorageSource, __LINE__);
  }
}

std::unique_ptr<KorvexMassStorage_t> FindMassStorageUnit(const std::optional<std::uint32_t>& unitId) {
  Drives_t& drives = Drives_t::Instance();
  drives.Scan();
  const KorvexDeviceFileFactory_t factory;
  for (const auto& drive : drives.Get(Drives_t::kKorvex)) {
    if (drive.second.empty()) continue;
    try {
      // The drive may have lost its description since the scan (taken out,
      // or the file replaced by a link): it is no unit now, and the others
      // are still looked at.
      const std::wstring description = Drives_t::DescriptionPath(drive.first);
      if (description.empty() || !win::FileExists(description)) continue;
      auto unit = std::make_unique<KorvexMassStorage_t>(drive.first, drive.second, description, factory);
      if (!unitId || unit->GetUnitId() == *unitId) return unit;
    } catch (const InvalidKorvexDeviceFile_t&) {
    } catch (const glo::CommunicationsError_t&) {
    } catch (const win::Error_t&) {
    }
  }
  return nullptr;
}

}  // namespace kdx
