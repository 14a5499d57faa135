#pragma once
// Help, Check for Software Updates: the check against the update server, the
// Software Update Available dialog, the download of the installer, its
// checks and its start.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "upd/UPD_Update.h"
#include "updw/UPDW_ServerSession.h"

class wxMenu;

namespace upd {

// Asks the application to save its modified documents (the user may
// cancel: false).
using SaveAllModifiedFunction_t = std::function<bool()>;

class Updater_t {
 public:
  explicit Updater_t(SaveAllModifiedFunction_t saveAllModified = {});
  virtual ~Updater_t();
  Updater_t(const Updater_t&) = delete;
  Updater_t& operator=(const Updater_t&) = delete;

  // Runs the check and keeps its outcome (an earlier one stays when it
  // fails). A transfer failure or cancel raises
  // UpdateAvailabilityUnknownException_t without a message of its own (the
  // transfer dialog has shown its own); an invalid reply, one without
  // responses or one whose responses name no part number asked about shows
  // 9814 first.
  void CheckForUpdates();
  // Checks first when no outcome is kept.
  bool IsUpdateAvailable();
  // The dialog, the download and the installer's start; every way it does
  // not end with the installer started raises an UpdaterException_t.
  virtual void Update();
  // Starts the installer; a failure shows 9813 and raises UpdaterException_t.
  void LaunchInstaller();
  // What the installer is started with after its path (the updater's own
  // update asks it to restart the updater).
  void SetInstallerArguments(std::vector<std::wstring> arguments) { m_installerArguments = std::move(arguments); }
  // The check goes through this session (not owned), the PC software
  // exchange of the server its settings name, instead of a session with the
  // program's own update server: the updater asks its own server.
  void UseSession(ServerSession_t* session) { m_session = session; }

  const UpdateAvailability_t* GetOutcome() const { return m_outcome.get(); }

 private:
  SaveAllModifiedFunction_t m_saveAllModified;
  std::unique_ptr<UpdateAvailability_t> m_outcome;
  std::vector<std::wstring> m_installerArguments;
  ServerSession_t* m_session = nullptr;
};

// Appends a separator and the entry of command 9818 (the text, or string
// 9817 when none is given) with its prompt, string 9818.
void AddUpdateMenuItem(wxMenu& menu, const std::wstring& text = {});

enum class UpdateResult_t { kInstallerStarted, kNoUpdate, kFailed };
// The command: kInstallerStarted when the installer runs and the program is
// to close, kNoUpdate when nothing is on offer (the caller tells the user),
// kFailed when the updater has said what it had to.
UpdateResult_t CheckForSoftwareUpdates(const SaveAllModifiedFunction_t& saveAllModified = {});

}  // namespace upd
