#pragma once
// The multiple-update road's last step without its page: the chosen updates
// installed one after the other (wait for the unit, take the file from the
// offline folder or download it, run the transfer dialog), and a result row
// for each update handled. The unit, the downloads, the transfer dialog and
// the clock are the services'.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "upd/UPD_UnitFirmwareUpdate.h"

namespace app {

// Texts of the result rows and the unit that does not come back.
enum : unsigned {
  kIdsRowMissing = 168,
  kIdsRowDownloadFailed = 169,
  kIdsRowSent = 170,
  kIdsColumnStatus = 171,
  kIdsColumnUpdate = 172,
  kIdsRowStopped = 173,
  kIdsUnitGoneAfterUpdate = 118,
};
// How often and how far apart the unit is asked for its id before an update.
inline constexpr int kUnitAttempts = 5;
inline constexpr unsigned kUnitAttemptPause = 5000;

struct PerformRow_t {
  unsigned status = 0;
  std::string description;
  friend bool operator==(const PerformRow_t&, const PerformRow_t&) = default;
};

struct PerformResult_t {
  std::vector<PerformRow_t> rows;
  // The run stopped at a failed transfer or a cancelled download: the page
  // says so (control 1054).
  bool stopped = false;
};

class PerformServices_t {
 public:
  virtual ~PerformServices_t() = default;
  // The selected unit's id (for a link unit this opens the link);
  // glo::CommunicationsError_t when it does not answer.
  virtual std::uint32_t ReadUnitId() = 0;
  virtual void Pause(unsigned milliseconds) = 0;
  virtual bool IsOffline() = 0;
  // The offline folder's file of the location; nothing when it is missing
  // or leads out of the folder.
  virtual std::optional<std::string> FindOfflineFile(const std::string& location) = 0;
  // Downloads and checks the file, moved to the region-file path, which it
  // returns: net::HttpException_t, win::Error_t, or UserAbort_t when the
  // download dialog was cancelled.
  virtual std::string Download(const upd::UnitUpdateFile_t& file) = 0;
  virtual void CollectUpdateFiles(const std::string& path) = 0;
  // The modal transfer dialog for the update's part number: its result
  // (1, IDOK, when the transfer ended well).
  virtual int RunTransfer(const std::string& partNumber) = 0;
  virtual void ClearCandidates() = 0;
  // A message box with OK.
  virtual void ShowMessage(unsigned message) = 0;
};

PerformResult_t PerformUpdates(const std::vector<upd::UnitFirmwareUpdate_t>& selected, PerformServices_t& services);

}  // namespace app
