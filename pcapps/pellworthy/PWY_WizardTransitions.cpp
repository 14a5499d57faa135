#include "PWY_WizardTransitions.h"

#include "net/NET_Exception.h"
#include "upd/UPD_Update.h"
#include "win/WIN_Error.h"

namespace app {

namespace {

Jump_t Error(int code) { return {PageId_t::kError, code}; }
Jump_t To(PageId_t page) { return {page, 0}; }

// A transport failure during the connection test (no network, a name that
// does not resolve, a certificate not trusted, a time-out) counts as not
// connected; a missing session (net::NoIe4Support_t) goes on to the caller.
bool IsConnected(WizardServices_t& services) {
  try {
    return services.TestConnection();
  } catch (const net::InternetException_t&) {
    return false;
  } catch (const net::HttpException_t&) {
    return false;
  } catch (const net::ConnectionTimeout_t&) {
    return false;
  }
}

}  // namespace

PageId_t PageHistory_t::Back(PageId_t page) const {
  if (const std::optional<PageId_t>& from = m_return[Index(page)]) return *from;
  const int index = static_cast<int>(page);
  return static_cast<PageId_t>(index > 0 ? index - 1 : 0);
}

WelcomeResult_t AfterWelcome(WizardData_t& data, WizardServices_t& services) {
  WelcomeResult_t result;
  if (!IsConnected(services)) return result;
  try {
    if (services.IsNewerUpdaterAvailable()) {
      // Set before the user is asked: unit selection tells the user that
      // this run updated the updater, whatever the answer.
      data.selfUpdate = true;
      services.InstallUpdater();
      result.closeWizard = true;
    }
  } catch (const upd::UpdaterException_t&) {
    // Declined, not downloaded or unknown: the wizard goes on.
  }
  return result;
}

Jump_t AfterUnitSelection(WizardData_t& data, WizardServices_t& services, const std::function<void()>& describeUnit) {
  try {
    describeUnit();
  } catch (const glo::CommunicationsError_t&) {
    return Error(kErrorUnitCommunication);
  }
  if (services.HasCandidates()) return To(PageId_t::kStatusAndFinish);

  const bool offline = services.IsOffline();
  const bool connected = IsConnected(services);
  if (!connected && !offline) return Error(kErrorNoServer);

  data.mainUpdate.reset();
  data.updateList.clear();
  if (offline) {
    if (!services.PackageExists()) return Error(kErrorNoPackage);
    try {
      data.SetUpdates(services.ReadOfflinePackage(data.unitProducts));
    } catch (const net::InvalidResponse_t&) {
      return Error(kErrorBadPackage);
    }
  } else {
    try {
      data.SetUpdates(services.RequestUpdates(data.unitProducts));
    } catch (const net::HttpException_t&) {
      return Error(kErrorNoServer);
    } catch (const net::InvalidResponse_t&) {
      return Error(kErrorInvalidResponse);
    } catch (const upd::UpdateFailure_t&) {
      return Error(kErrorUpdateFailure);
    }
  }
  const upd::UnitUpdateFile_t* file = data.GetMainFile();
  if (file == nullptr) return Error(kErrorNoUpdate);
  if (data.unitProducts.empty() || data.unitProducts.front().regions.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  const int order = CompareVersions(file->region, data.unitProducts.front().regions.front());
  if (order < 0) return Error(kErrorOlderUpdate);
  return To(order == 0 ? PageId_t::kReInstall : PageId_t::kUpdates);
}

Jump_t ToLicense(const WizardData_t& data, WizardServices_t& services) {
  if (!data.mainUpdate) throw glo::Assert_t(__FILE__, __LINE__);
  return services.FetchLicense(data.mainUpdate->licenseLocation) ? To(PageId_t::kLicense) : Error(kErrorNoLicense);
}

Jump_t AfterUpdates(const WizardData_t& data, WizardServices_t& services) {
  const upd::UnitUpdateFile_t* file = data.GetMainFile();
  if (file == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  if (file->notes.IsSet()) return To(PageId_t::kSystemNotes);
  if (file->changeDescription.IsSet()) return To(PageId_t::kSysChangeHistory);
  return ToLicense(data, services);
}

Jump_t AfterSystemNotes(const WizardData_t& data, WizardServices_t& services) {
  const upd::UnitUpdateFile_t* file = data.GetMainFile();
  if (file == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  if (file->changeDescription.IsSet()) return To(PageId_t::kSysChangeHistory);
  return ToLicense(data, services);
}

Jump_t AfterChangeHistory(const WizardData_t& data, WizardServices_t& services) { return ToLicense(data, services); }

std::optional<Jump_t> AfterLicense(WizardData_t& data, WizardServices_t& services) {
  data.licenseAccepted = true;
  const upd::UnitUpdateFile_t* file = data.GetMainFile();
  if (file == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  if (services.IsOffline()) {
    const std::optional<std::string> path = services.FindOfflineFile(file->location);
    if (!path) return Error(kErrorOfflineFileMissing);
    services.CollectUpdateFiles(*path);
    return To(PageId_t::kStatusAndFinish);
  }
  try {
    services.CollectUpdateFiles(services.DownloadMainUpdate(*file));
  } catch (const UserAbort_t&) {
    return std::nullopt;
  } catch (const UncheckedUpdate_t&) {
    return Error(kErrorUncheckedUpdate);
  } catch (const net::HttpReadFailure_t&) {
    return Error(kErrorInvalidResponse);
  } catch (const net::HttpException_t&) {
    return Error(kErrorNoServer);
  } catch (const win::Error_t&) {
    return Error(kErrorUpdateFailure);
  }
  return To(PageId_t::kStatusAndFinish);
}

Jump_t SearchFurtherUpdates(WizardData_t& data, WizardServices_t& services) {
  const Jump_t failed{PageId_t::kMultipleUpdates, 0};
  try {
    if (!data.hasUnit) throw glo::Assert_t(__FILE__, __LINE__);
    data.ReplaceProductsByParts(services.ReadUnitSoftwareParts());
    if (services.IsOffline()) {
      data.SetUpdates(services.ReadOfflinePackage(data.unitProducts));
    } else {
      data.SetUpdates(services.RequestUpdates(data.unitProducts));
    }
  } catch (const net::HttpException_t&) {
    return {failed.target, kErrorNoServer};
  } catch (const net::InvalidResponse_t&) {
    return {failed.target, kErrorInvalidResponse};
  } catch (const upd::UpdateFailure_t&) {
    return {failed.target, kErrorUpdateFailure};
  } catch (const glo::CommunicationsError_t&) {
    return {failed.target, kErrorUnitCommunication};
  }
  return {PageId_t::kMultipleUpdates, data.HasPendingUpdates() ? kModeUpdatesFound : kModeNoUpdates};
}

namespace {

// Where the multiple road goes once no notes are left.
Jump_t LicensesOrPerform(WizardData_t& data, WizardServices_t& services) {
  if (!data.NeedsLicenseAgreement()) return To(PageId_t::kPerformMultipleUpdates);
  if (data.licenseSet.empty()) throw glo::Assert_t(__FILE__, __LINE__);
  if (services.FetchMultipleLicense(*data.licenseSet.begin())) return To(PageId_t::kMultipleLicenses);
  return {PageId_t::kMultipleUpdates, kModeLicenseNotLoaded};
}

}  // namespace

NotesStep_t AfterNotes(WizardData_t& data, WizardServices_t& services, std::size_t current) {
  NotesStep_t step;
  step.record = data.NextSelectedUpdate(current);
  if (!step.record) step.jump = LicensesOrPerform(data, services);
  return step;
}

std::optional<std::size_t> NotesBack(const WizardData_t& data, std::size_t current) {
  if (current == 0) return std::nullopt;
  return data.PreviousSelectedUpdate(current);
}

NotesStep_t StartNotesOrLicenses(WizardData_t& data, WizardServices_t& services) {
  NotesStep_t step;
  step.record = data.NextSelectedUpdate(std::nullopt);
  if (step.record) {
    step.jump = To(PageId_t::kNotes);
  } else {
    step.jump = LicensesOrPerform(data, services);
  }
  return step;
}

std::optional<Jump_t> AfterMultipleLicenses(WizardData_t& data, WizardServices_t& services) {
  if (!data.licenseSet.empty()) data.licenseSet.erase(data.licenseSet.begin());
  if (data.licenseSet.empty()) return To(PageId_t::kPerformMultipleUpdates);
  if (services.FetchMultipleLicense(*data.licenseSet.begin())) return std::nullopt;
  return Jump_t{PageId_t::kMultipleUpdates, kModeLicenseNotLoaded};
}

}  // namespace app
