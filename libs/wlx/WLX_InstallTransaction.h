#pragma once
// What the Web Links page changed in the web-links folder, kept so that
// Cancel can put the folder back as it was when the page opened: a copy of
// each file before the page first removed or replaced it, and the names of
// the files the page put there new. Names compare ignoring case.

#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_SmartPtr.h"
#include "win/WIN_TempFile.h"

namespace wlx {

class InstallTransaction_t : glo::NonCopyable_t {
 public:
  // The folder ends with a separator; isListed tells whether the page lists
  // the file of a path.
  InstallTransaction_t(std::wstring folder, std::function<bool(const std::wstring& path)> isListed);

  // Before a file of that name is copied into the folder. A backup that
  // cannot be made raises win::Error_t, before anything changed.
  void PrepareInstall(const std::wstring& path);
  // Before a listed file is deleted; raises like PrepareInstall.
  void PrepareRemove(const std::wstring& path);
  // Forgets the last prepared step when its change did not happen.
  void CancelLast();
  // Keeps the changes (the backups go).
  void Commit();
  // Puts every backup back, in the order they were made, deletes the added
  // files, then forgets everything; failures are ignored.
  void Rollback();

  bool IsBackedUp(const std::wstring& name) const;
  bool IsAdded(const std::wstring& name) const;

 private:
  enum class Step_t { kNone, kStarted, kBackedUp, kAdded, kUnadded };
  struct Backup_t {
    std::wstring name;
    glo::SmartPtr_t<win::SmartTempFile_t> copy;
  };

  void Start(const std::wstring& path);
  void BackUp();
  std::vector<std::wstring>::iterator FindAdded(const std::wstring& name);

  std::wstring m_folder;
  std::function<bool(const std::wstring&)> m_isListed;
  std::vector<Backup_t> m_backups;
  std::vector<std::wstring> m_added;
  std::wstring m_current;
  Step_t m_lastStep = Step_t::kNone;
};

}  // namespace wlx
