#include "kdx/devices/KDX_SymbianDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/devices/KDX_StrategyUserData.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "rez/REZ_Exception.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_NokiaApi.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kPhoneSource = "KDX_SymbianDevice";

const KorvexDeviceFileIntf_t::FormatTable_t& PhoneFormats() {
  static const KorvexDeviceFileIntf_t::FormatTable_t table{
      {L"GPSData", {gpxex::kGpx11Namespace}},
      {L"SupplementalMaps", {L"IMG", L"IMG-Format1", L"IMG-Format2"}},
  };
  return table;
}

glo::SmartPtr_t<win::SmartTempFile_t> NewPhoneTemporary() {
  return glo::SmartPtr_t<win::SmartTempFile_t>(new win::SmartTempFile_t(L"tmp", 0));
}

}  // namespace

SymbianDevice_t::SymbianDevice_t(const std::wstring& serialNumber, const KorvexDeviceFileFactoryIntf_t& factory)
    : m_serialNumber(serialNumber) {
  const glo::SmartPtr_t<win::SmartTempFile_t> copy = NewPhoneTemporary();
  sym::NokiaApi_t& phones = sym::NokiaApi_t::Instance();
  const std::wstring path =
      phones.GetRootPath(m_serialNumber) + sym::NokiaApi_t::kDescriptionFolder + sym::NokiaApi_t::kDescriptionFile;
  // Shown nowhere and not to be cancelled.
  thr::Progress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  phones.CopyFromDevice(m_serialNumber, path, copy->GetPath(), progress, cancel);
  m_reader.reset(factory.Create(copy->GetPath()).Release());
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  m_name = MakeName();
}

SymbianDevice_t::~SymbianDevice_t() = default;

std::wstring SymbianDevice_t::MakeName() const {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  const glo::Optional_t<std::wstring> shown = m_reader->GetDisplayName();
  if (!shown.IsSet()) return {};
  const std::wstring friendly = sym::NokiaApi_t::Instance().GetDeviceName(m_serialNumber);
  return friendly.empty() ? shown.Get() : shown.Get() + L" - " + friendly;
}

const TransferKinds_t& SymbianDevice_t::GetSupportedTransfers() const {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  return m_reader->GetDataTypes(PhoneFormats());
}

std::uint32_t SymbianDevice_t::GetUnitId() {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  return m_reader->GetUnitId();
}

ioa::ProductInventory_t SymbianDevice_t::GetProductInventory() {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  return m_reader->GetProductInventory();
}

glo::Optional_t<std::uint64_t> SymbianDevice_t::GetMapMemorySize() {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  const std::vector<std::wstring> locations = m_reader->GetFirstFilePaths(
      L"SupplementalMaps", {L"IMG-Format2", L"IMG-Format1", L"IMG"}, KorvexMassStorage_t::kDefaultFolder,
      KorvexMassStorage_t::kDefaultBaseName, KorvexDeviceFileIntf_t::kToUnit);
  if (locations.empty()) throw glo::CommunicationsError_t(kPhoneSource, __LINE__);
  try {
    sym::NokiaApi_t& phones = sym::NokiaApi_t::Instance();
    const std::wstring path = phones.GetRootPath(m_serialNumber) + locations.front();
    std::uint64_t room = phones.GetFreeMemory(m_serialNumber);
    if (const auto existing = phones.GetFileSize(m_serialNumber, path)) room += *existing;
    return glo::Optional_t<std::uint64_t>(room);
  } catch (const sym::Exception_t&) {
    throw glo::CommunicationsError_t(kPhoneSource, __LINE__);
  }
}

void SymbianDevice_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                                  const std::shared_ptr<vdb::Database_t>& database) {
  glo::Assert(m_reader != nullptr, kPhoneSource, __LINE__);
  MSTORXferThread_t::Params_t params;
  params.database = database;
  params.direction = direction;
  params.kinds = kinds;
  params.strategy = std::make_shared<SymbianTransfer_t>(m_serialNumber);
  params.description = m_reader;
  params.supported = GetSupportedTransfers();
  if (RunMSTORTransferDialog(params) != kTransferDialogOk) throw IncompleteTransfer_t(kPhoneSource, __LINE__);
}

void SymbianDevice_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(0, kinds, SendCopyOf(database));
}

vdb::Database_t* SymbianDevice_t::Receive(const DataKinds_t& kinds) {
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(1, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

void SymbianDevice_t::Send(vdb::Database_t& database, const DataKinds_t& kinds,
                           tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                           thr::CancelRequested_t& cancel) {
  SymbianTransfer_t strategy(m_serialNumber);
  SendUserDataThroughStrategy(strategy, *m_reader, GetName(), database, kinds, progressDialog, messages, cancel);
}

glo::SmartPtr_t<vdb::Database_t> SymbianDevice_t::Receive(const DataKinds_t& kinds,
                                                          tui::ProgressDlgIntf_t& progressDialog,
                                                          tui::MessageBoxIntf_t& messages,
                                                          thr::CancelRequested_t& cancel) {
  SymbianTransfer_t strategy(m_serialNumber);
  return ReceiveUserDataThroughStrategy(strategy, *m_reader, GetName(), kinds, false, progressDialog, messages,
                                        cancel);
}

}  // namespace kdx
