#include "wlx/WLX_InstallTransaction.h"

#include <algorithm>

#include "glo/GLO_NoCase.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace wlx {

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) { return glo::NoCaseEqual_t(win::GetUserLocale())(a, b); }

}  // namespace

InstallTransaction_t::InstallTransaction_t(std::wstring folder, std::function<bool(const std::wstring&)> isListed)
    : m_folder(std::move(folder)), m_isListed(std::move(isListed)) {}

void InstallTransaction_t::Start(const std::wstring& path) {
  m_current = win::SplitPath_t(path).GetFullFileName();
  m_lastStep = Step_t::kStarted;
}

// The file as it is now, kept until the page closes; a copy that fails
// would restore nothing on Cancel, so it stops the change instead.
void InstallTransaction_t::BackUp() {
  glo::SmartPtr_t<win::SmartTempFile_t> copy(new win::SmartTempFile_t(L"_wlx_", 0));
  if (!win::CopyFile(m_folder + m_current, copy->GetPath(), true))
    throw win::FileError_t(__FILE__, __LINE__, m_folder + m_current);
  m_backups.push_back({m_current, copy});
  m_lastStep = Step_t::kBackedUp;
}

std::vector<std::wstring>::iterator InstallTransaction_t::FindAdded(const std::wstring& name) {
  return std::find_if(m_added.begin(), m_added.end(), [&name](const std::wstring& n) { return SameName(n, name); });
}

void InstallTransaction_t::PrepareInstall(const std::wstring& path) {
  Start(path);
  if (!m_isListed(m_folder + m_current)) {
    // A file removed earlier keeps its first copy, which Cancel brings back.
    if (!IsBackedUp(m_current)) {
      m_added.push_back(m_current);
      m_lastStep = Step_t::kAdded;
    }
  } else if (!IsAdded(m_current) && !IsBackedUp(m_current)) {
    BackUp();
  }
}

void InstallTransaction_t::PrepareRemove(const std::wstring& path) {
  Start(path);
  if (IsBackedUp(m_current)) return;
  const auto added = FindAdded(m_current);
  if (added != m_added.end()) {
    m_added.erase(added);
    m_lastStep = Step_t::kUnadded;
    return;
  }
  BackUp();
}

void InstallTransaction_t::CancelLast() {
  switch (m_lastStep) {
    case Step_t::kBackedUp: m_backups.pop_back(); break;
    case Step_t::kAdded: m_added.pop_back(); break;
    case Step_t::kUnadded: m_added.push_back(m_current); break;
    default: break;
  }
  m_lastStep = Step_t::kNone;
}

void InstallTransaction_t::Commit() {
  m_backups.clear();
  m_added.clear();
  m_lastStep = Step_t::kNone;
}

void InstallTransaction_t::Rollback() {
  for (const Backup_t& backup : m_backups) win::CopyFile(backup.copy->GetPath(), m_folder + backup.name, true);
  m_backups.clear();
  for (const std::wstring& name : m_added) win::DeleteFile(m_folder + name);
  m_added.clear();
  m_lastStep = Step_t::kNone;
}

bool InstallTransaction_t::IsBackedUp(const std::wstring& name) const {
  return std::any_of(m_backups.begin(), m_backups.end(), [&name](const Backup_t& b) { return SameName(b.name, name); });
}

bool InstallTransaction_t::IsAdded(const std::wstring& name) const {
  return std::any_of(m_added.begin(), m_added.end(), [&name](const std::wstring& n) { return SameName(n, name); });
}

}  // namespace wlx
