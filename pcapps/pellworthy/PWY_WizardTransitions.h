#pragma once
// Where each wizard page's Next (and the notes page's Back) leads, as
// functions of the run data and of what the engine answers. The engine
// calls (server, offline package, downloads, the unit) go through
// WizardServices_t, which the sheet gives its real ones and the tests
// fakes; the pages only show the page a transition names. Back returns to
// the page that jumped (PageHistory_t).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PWY_WizardData.h"
#include "glo/GLO_Exception.h"
#include "net/NET_Exception.h"

namespace app {

// The error page's codes (each shows its message).
enum ErrorCode_t : int {
  kErrorNoUpdate = 1,
  kErrorInvalidResponse = 2,
  kErrorNoServer = 3,
  kErrorUnitCommunication = 5,
  kErrorUpdateFailure = 6,
  kErrorOlderUpdate = 7,
  kErrorNoLicense = 8,
  kErrorOfflineFileMissing = 9,
  kErrorNoPackage = 10,
  kErrorBadPackage = 11,
  // The update file could not be checked on its way (plain HTTP without a
  // sum from a secure reply): it is not fetched.
  kErrorUncheckedUpdate = 13,
};
// The multiple updates page's mode after a search: updates found, none.
inline constexpr int kModeUpdatesFound = 8;
inline constexpr int kModeNoUpdates = 1;
// A licence of the multiple road could not be loaded.
inline constexpr int kModeLicenseNotLoaded = 2;

// The download dialog was cancelled: the page stays.
class UserAbort_t : public glo::Exception_t {
 public:
  UserAbort_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A unit update file whose location cannot be checked on its way: not
// fetched. A failed download to the multiple-updates road.
class UncheckedUpdate_t : public net::HttpException_t {
 public:
  UncheckedUpdate_t(const char* sourceFile, unsigned line, const std::wstring& url)
      : net::HttpException_t(sourceFile, line, url) {}
};

// A jump: the target and, for the error page, its code, for the multiple
// updates page, its mode.
struct Jump_t {
  PageId_t target = PageId_t::kWelcome;
  int code = 0;
  friend bool operator==(const Jump_t&, const Jump_t&) = default;
};

class WizardServices_t {
 public:
  virtual ~WizardServices_t() = default;
  virtual bool IsOffline() = 0;
  // The candidates hold files (rule-named ones or the explicit file).
  virtual bool HasCandidates() = 0;
  // Throws net::NoIe4Support_t when the sheet has no server session; a
  // transport failure counts as not connected.
  virtual bool TestConnection() = 0;
  // The offline package file; false when a search finds nothing.
  virtual bool PackageExists() = 0;
  virtual std::vector<upd::UnitFirmwareUpdate_t> ReadOfflinePackage(const std::vector<upd::UnitProduct_t>& products) = 0;
  virtual std::vector<upd::UnitFirmwareUpdate_t> RequestUpdates(const std::vector<upd::UnitProduct_t>& products) = 0;
  // The licence page's agreement text for the location; true when loaded.
  virtual bool FetchLicense(const std::string& location) = 0;
  // The multiple-licences page's.
  virtual bool FetchMultipleLicense(const std::string& location) = 0;
  // Downloads and checks the main update's file; the region-file path.
  virtual std::string DownloadMainUpdate(const upd::UnitUpdateFile_t& file) = 0;
  // The offline folder's file of the location; nothing when it is missing
  // or leads out of the folder.
  virtual std::optional<std::string> FindOfflineFile(const std::string& location) = 0;
  // The application's candidates take the file.
  virtual void CollectUpdateFiles(const std::string& path) = 0;
  // A newer updater is on offer (UpdaterException_t when unknown).
  virtual bool IsNewerUpdaterAvailable() = 0;
  // The user's choice, the download and the installer's start with
  // "restart"; every other ending raises UpdaterException_t.
  virtual void InstallUpdater() = 0;
  // The unit's software parts (glo::CommunicationsError_t when the link
  // fails).
  virtual std::vector<UnitSoftwarePart_t> ReadUnitSoftwareParts() = 0;
};

// Back: the page that jumped, else the page before in index order.
class PageHistory_t {
 public:
  void GoTo(PageId_t target, PageId_t from) { m_return[Index(target)] = from; }
  PageId_t Back(PageId_t page) const;
  std::optional<PageId_t> GetReturn(PageId_t page) const { return m_return[Index(page)]; }

 private:
  static std::size_t Index(PageId_t page) { return static_cast<std::size_t>(page); }
  std::array<std::optional<PageId_t>, kPageCount> m_return;
};

struct WelcomeResult_t {
  Jump_t jump{PageId_t::kUnitSelection, 0};
  // The installer runs: the wizard closes.
  bool closeWizard = false;
};
WelcomeResult_t AfterWelcome(WizardData_t& data, WizardServices_t& services);

// Unit selection's Next: describeUnit records the chosen unit into the data
// (glo::CommunicationsError_t from it: error 5); then the candidates, the
// server or the package, and the main update against the unit's version.
Jump_t AfterUnitSelection(WizardData_t& data, WizardServices_t& services, const std::function<void()>& describeUnit);

// The licence rule: the licence page when its text loads, else error 8.
Jump_t ToLicense(const WizardData_t& data, WizardServices_t& services);
Jump_t AfterUpdates(const WizardData_t& data, WizardServices_t& services);
Jump_t AfterSystemNotes(const WizardData_t& data, WizardServices_t& services);
Jump_t AfterChangeHistory(const WizardData_t& data, WizardServices_t& services);
// Nothing: the page stays (the download was cancelled).
std::optional<Jump_t> AfterLicense(WizardData_t& data, WizardServices_t& services);

// The search for updates of the unit's other parts (error page, later the
// re-install and status pages): always the multiple updates page, with the
// mode of what it found or of the failure.
Jump_t SearchFurtherUpdates(WizardData_t& data, WizardServices_t& services);

// The notes page over the selected updates: the next record with notes
// (the page stays on it), or where the multiple road goes on.
struct NotesStep_t {
  std::optional<std::size_t> record;  // set: stay and show this one
  Jump_t jump;
};
NotesStep_t AfterNotes(WizardData_t& data, WizardServices_t& services, std::size_t current);
// Back: the previous record with notes, or nothing (the page base's Back).
std::optional<std::size_t> NotesBack(const WizardData_t& data, std::size_t current);
// The multiple-licences page's Next: nothing: it shows the next licence.
std::optional<Jump_t> AfterMultipleLicenses(WizardData_t& data, WizardServices_t& services);

// The first notes record of the selected updates, or where the multiple
// road goes without notes (the multiple updates page's Next).
NotesStep_t StartNotesOrLicenses(WizardData_t& data, WizardServices_t& services);

}  // namespace app
