/*
 * Carries one update from the check to the running installer. The check sends the program's
 * language and version to a server and keeps the outcome chosen from the reply. The update shows
 * the dialog for that outcome, then starts the installer the dialog put in place. Both entry
 * points run the check themselves when no outcome is kept, so either may be called first. Errors
 * of the lower layers are turned into updater exceptions on the way, and the menu command folds
 * those into a result value.
 */
#include "updw/UPDW_Updater.h"

#include <wx/menu.h>

#include "net/NET_Exception.h"
#include "net/NET_ServerSession.h"
#include "netw/NETW_PostRequest.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Settings.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace upd {

namespace {

constexpr unsigned kIdsMenuText = 9817, kIdsMenuPrompt = 9818, kIdsCannotStart = 9813,
                   kIdsServerError = 9814, kIdsFileProblem = 9826;
constexpr int kCommandCheckForUpdates = 9818;

std::wstring UpdaterText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

void ShowText(unsigned id) { win::ShowMessageBox(UpdaterText(id), win::kMbOk); }

}  // namespace

// ---------------------------------------------------------------- updater

Updater_t::Updater_t(SaveAllModifiedFunction_t saveAllModified) : m_saveAllModified(std::move(saveAllModified)) {}
Updater_t::~Updater_t() = default;

void Updater_t::CheckForUpdates() {
  const win::AppMetaData_t& program = win::GetAppMetaData();
  try {
    const updpc2::Requests_t requests = BuildRequests(win::GetResourceLanguageId(), program);
    // A session given through UseSession is borrowed; otherwise one lives just for this request,
    // so the reply is returned by value before that session ends.
    const updpc2::Responses_t responses = [&] {
      if (m_session != nullptr) return m_session->RequestPcUpdates(requests);
      ServerSession_t session;
      return session.RequestUpdates(requests);
    }();
    if (responses.response.empty()) throw InvalidResponse_t("UPD_Updater", 161, {}, {}, {});
    auto outcome = SelectUpdateAvailability(responses, GetCandidatePartNumbers(program.GetPartNumber()), program);
    // Responses that answer nothing asked leave nothing to offer or to say.
    if (!outcome) throw InvalidResponse_t(__FILE__, __LINE__, {}, {}, {});
    // Stored as the last step, so a throw from the request or the selection cannot leave a
    // half-made outcome behind.
    m_outcome = std::move(outcome);
  } catch (const net::HttpCommError_t&) {
    throw UpdateAvailabilityUnknownException_t("UPD_Updater", 173);
  } catch (const net::InvalidResponse_t&) {
    ShowText(kIdsServerError);
    throw UpdateAvailabilityUnknownException_t("UPD_Updater", 181);
  } catch (const net::InvalidRequest_t&) {
    ShowText(kIdsServerError);
    throw UpdateAvailabilityUnknownException_t("UPD_Updater", 181);
  }
}

bool Updater_t::IsUpdateAvailable() {
  if (!m_outcome) CheckForUpdates();
  return m_outcome->HasUpdate();
}

void Updater_t::Update() {
  if (!m_outcome) CheckForUpdates();
  try {
    bool installed = false;
    {
      // The inner block destroys the dialog before the installer starts and, when something is
      // thrown, before a handler below shows its message.
      SoftwareUpdatesDialog_t dialog(*m_outcome, m_saveAllModified);
      const int result = dialog.DoModal();
      // Looked at before the result, so that a failed "Yes" is reported by its own kind of error
      // and not as the user's refusal.
      if (dialog.GetFailure()) std::rethrow_exception(dialog.GetFailure());
      if (result != win::kIdOk) throw UserDeclinedUpdateException_t("UPD_Updater", 84);
      installed = dialog.HasDownloadedFile();
    }
    // A "Yes" without a failure is no proof of an installer: the dialog reports separately whether
    // the file is in place.
    if (!installed) throw UpdateNotDownloadedException_t("UPD_Updater", 78);
    LaunchInstaller();
  } catch (const net::HttpCommError_t&) {
    throw UpdateNotDownloadedException_t("UPD_Updater", 93);
  } catch (const net::InvalidResponse_t&) {
    ShowText(kIdsServerError);
    throw UpdaterException_t(__FILE__, __LINE__);
  } catch (const UpdateFailure_t&) {
    ShowText(kIdsFileProblem);
    throw UpdateAvailabilityUnknownException_t("UPD_Updater", 105);
  }
}

void Updater_t::LaunchInstaller() {
  // The installer's path has to be the first element; the extra arguments follow in the order they
  // were set.
  std::vector<std::wstring> command = {GetInstallerPath()};
  command.insert(command.end(), m_installerArguments.begin(), m_installerArguments.end());
  if (!LaunchProgram(command)) {
    ShowText(kIdsCannotStart);
    throw UpdaterException_t("UPD_Updater", 126);
  }
}

// ---------------------------------------------------------------- command

void AddUpdateMenuItem(wxMenu& menu, const std::wstring& text) {
  menu.AppendSeparator();
  menu.Append(kCommandCheckForUpdates, wxString(text.empty() ? UpdaterText(kIdsMenuText) : text),
              wxString(UpdaterText(kIdsMenuPrompt)));
}

// One updater serves both calls, so the server is asked once: Update finds the outcome that
// IsUpdateAvailable kept. A refusal in the dialog also ends as kFailed, since it is raised as an
// updater exception; exceptions of other types pass through to the caller.
UpdateResult_t CheckForSoftwareUpdates(const SaveAllModifiedFunction_t& saveAllModified) {
  try {
    Updater_t updater(saveAllModified);
    if (!updater.IsUpdateAvailable()) return UpdateResult_t::kNoUpdate;
    updater.Update();
    return UpdateResult_t::kInstallerStarted;
  } catch (const UpdaterException_t&) {
    return UpdateResult_t::kFailed;
  }
}

}  // namespace upd
