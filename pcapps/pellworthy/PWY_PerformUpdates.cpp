#include "PWY_PerformUpdates.h"

#include "PWY_WizardTransitions.h"
#include "glo/GLO_Exception.h"
#include "net/NET_Exception.h"
#include "win/WIN_Error.h"

namespace app {

namespace {

constexpr int kIdOk = 1;

// Up to five attempts, each followed by the pause when it fails.
bool UnitAnswers(PerformServices_t& services) {
  for (int attempt = 0; attempt < kUnitAttempts; ++attempt) {
    try {
      if (services.ReadUnitId() != 0) return true;
    } catch (const glo::CommunicationsError_t&) {
    }
    services.Pause(kUnitAttemptPause);
  }
  return false;
}

}  // namespace

PerformResult_t PerformUpdates(const std::vector<upd::UnitFirmwareUpdate_t>& selected, PerformServices_t& services) {
  PerformResult_t result;
  for (const upd::UnitFirmwareUpdate_t& update : selected) {
    if (update.updateFiles.empty()) throw glo::Assert_t(__FILE__, __LINE__);
    const upd::UnitUpdateFile_t& file = update.updateFiles.front();
    const auto row = [&](unsigned status) { result.rows.push_back({status, file.description}); };
    if (!UnitAnswers(services)) {
      services.ShowMessage(kIdsUnitGoneAfterUpdate);
      return result;
    }
    if (services.IsOffline()) {
      const std::optional<std::string> path = services.FindOfflineFile(file.location);
      if (!path) {
        row(kIdsRowMissing);
        continue;
      }
      services.CollectUpdateFiles(*path);
    } else {
      try {
        services.CollectUpdateFiles(services.Download(file));
      } catch (const net::HttpException_t&) {
        row(kIdsRowDownloadFailed);
        continue;
      } catch (const win::Error_t&) {
        row(kIdsRowMissing);
        continue;
      } catch (const UserAbort_t&) {
        row(kIdsRowStopped);
        result.stopped = true;
        return result;
      }
    }
    if (services.RunTransfer(update.partNumber) != kIdOk) {
      row(kIdsRowStopped);
      result.stopped = true;
      return result;
    }
    row(kIdsRowSent);
    services.ClearCandidates();
  }
  return result;
}

}  // namespace app
