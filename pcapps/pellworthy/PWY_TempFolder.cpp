#include "PWY_TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace app {

namespace {

enum : unsigned {
  kIdsTempFolderRefused = 194,
  kIdsIsALink = 195,
  kIdsIsNoFolder = 196,
  kIdsIsAnotherUsers = 197,
  kIdsCannotBeMade = 198,
};

unsigned Reason(const std::wstring& path) {
  struct stat st;
  if (lstat(glo::ToUtf8(path).c_str(), &st) != 0) return kIdsCannotBeMade;
  if (S_ISLNK(st.st_mode)) return kIdsIsALink;
  if (!S_ISDIR(st.st_mode)) return kIdsIsNoFolder;
  if (st.st_uid != geteuid()) return kIdsIsAnotherUsers;
  return kIdsCannotBeMade;
}

}  // namespace

std::wstring TempFolderTrouble() {
  try {
    win::GetTempFolder();
    return {};
  } catch (const win::FileError_t& error) {
    const std::wstring reason = win::ResourceString_t(Reason(error.GetPath()), __FILE__, __LINE__).Get();
    return win::ResourceString_t(kIdsTempFolderRefused, __FILE__, __LINE__)
        .FormatArgs({error.GetPath(), reason, win::GetAppMetaData().GetProductName()}, __FILE__, __LINE__);
  }
}

}  // namespace app
