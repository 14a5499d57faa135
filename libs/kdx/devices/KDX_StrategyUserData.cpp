#include "kdx/devices/KDX_StrategyUserData.h"

#include <cstdint>
#include <string>

#include "dsk/DSK_Exception.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "kdx/transfer/KDX_IOAProgressAdapter.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "rez/REZ_Exception.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kUserDataSource = "KDX_StrategyUserData";

glo::SmartPtr_t<win::SmartTempFile_t> NewUserDataTemporary() {
  return glo::SmartPtr_t<win::SmartTempFile_t>(new win::SmartTempFile_t(L"tmp", 0));
}

// Every failure is told and ends the worker, the dialog closed.
WorkerFailureRules_t UserDataRules(tui::ProgressDlgIntf_t& dialog) {
  WorkerFailureRules_t rules;
  rules.cancel = WorkerFailureRules_t::kCancelEndsWorker;
  rules.closeOnExit = true;
  rules.showOtherFailures = true;
  rules.dialog = &dialog;
  return rules;
}

}  // namespace

void SendUserDataThroughStrategy(MSTORTransferIntf_t& strategy, KorvexDeviceFileIntf_t& description,
                                 const std::wstring& deviceName, vdb::Database_t& database, const DataKinds_t& kinds,
                                 tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                                 thr::CancelRequested_t& cancel) {
  RunShowingFailures(
      [&] {
        IOAProgressAdapter_t progress(progressDialog, KorvexDeviceFileIntf_t::kToUnit, deviceName);
        MSTORTransferScope_t scope(strategy, description, KorvexDeviceFileIntf_t::kToUnit);
        if (HasUserData(kinds)) {
          const glo::SmartPtr_t<win::SmartTempFile_t> written = NewUserDataTemporary();
          const int format = MSTORXferThread_t::ChooseUserDataFormat(description, KorvexDeviceFileIntf_t::kToUnit);
          const std::wstring target =
              UserDataDevicePath(strategy, description, format, KorvexDeviceFileIntf_t::kToUnit);
          const glo::Optional_t<std::uint64_t> space = strategy.GetAvailableSpace(target);
          if (format == kUserDataRez) {
            WriteRezFile(messages, cancel, database, kinds, strategy.GetDevicePath(), space, written->GetPath());
            // A cancelled write sends nothing.
            if (cancel.IsRequested()) throw glo::Terminate_t(kUserDataSource, __LINE__);
          } else {
            WriteGpxFile(database, kinds, written->GetPath());
          }
          SendUserDataCopy(strategy, messages, written->GetPath(), target, space, ioa::Phase_t::kMapData, progress,
                           cancel);
        }
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      },
      messages, UserDataRules(progressDialog));
}

glo::SmartPtr_t<vdb::Database_t> ReceiveUserDataThroughStrategy(MSTORTransferIntf_t& strategy,
                                                                KorvexDeviceFileIntf_t& description,
                                                                const std::wstring& deviceName,
                                                                const DataKinds_t& kinds, bool waitForFile,
                                                                tui::ProgressDlgIntf_t& progressDialog,
                                                                tui::MessageBoxIntf_t& messages,
                                                                thr::CancelRequested_t& cancel) {
  glo::SmartPtr_t<vdb::Database_t> result(new vdb::Database_t(vdb::Name_t(L""), 32));
  vdb::Database_t& database = *result;
  RunShowingFailures(
      [&] {
        MSTORTransferScope_t scope(strategy, description, KorvexDeviceFileIntf_t::kFromUnit);
        IOAProgressAdapter_t progress(progressDialog, KorvexDeviceFileIntf_t::kFromUnit, deviceName);
        if (HasUserData(kinds)) {
          const int format = MSTORXferThread_t::ChooseUserDataFormat(description, KorvexDeviceFileIntf_t::kFromUnit);
          const std::wstring source =
              UserDataDevicePath(strategy, description, format, KorvexDeviceFileIntf_t::kFromUnit);
          if (strategy.Exists(source, cancel, waitForFile)) {
            const glo::SmartPtr_t<win::SmartTempFile_t> copy = NewUserDataTemporary();
            strategy.ReceiveFile(source, copy->GetPath(), progress, cancel);
            // A copy cut short by the user is not read.
            if (cancel.IsRequested()) throw glo::Terminate_t(kUserDataSource, __LINE__);
            if (format == kUserDataRez) {
              try {
                ReadRezFile(messages, progress, cancel, copy->GetPath(), kinds, database);
              } catch (const dsk::BadStream_t&) {
                // The reader has told the user.
                throw glo::ExitThread_t();
              } catch (const fil::BadFilePosition_t&) {
                throw glo::ExitThread_t();
              } catch (const rez::InvalidFileFormat_t&) {
                throw glo::ExitThread_t();
              } catch (const rez::VersionMismatch_t&) {
                throw glo::ExitThread_t();
              }
            } else {
              try {
                ReadGpxFile(progress, copy->GetPath(), kinds, database);
              } catch (const gpxex::InvalidGpxFile_t&) {
                throw glo::CommunicationsError_t(kUserDataSource, __LINE__);
              }
            }
          }
        }
        database.EndTransaction();
        if (database.IsEmpty()) {
          // Proximity waypoints alone name nothing to miss.
          if (!HasMaps(kinds) && !HasUserData(kinds)) return;
          ShowDeviceHasNo(messages, kinds);
        }
        progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      },
      messages, UserDataRules(progressDialog));
  return result;
}

}  // namespace kdx
