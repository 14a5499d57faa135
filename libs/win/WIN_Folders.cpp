#include "win/WIN_Folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_Error.h"

namespace win {

void EnsurePrivateFolder(const std::string& path, unsigned mode) {
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), SetLastErrorFromErrno(errno));
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), SetLastErrorFromErrno(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    throw FileError_t(__FILE__, __LINE__, glo::FromUtf8(path), kErrorAccessDenied);
}

std::wstring GetTempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  if (base.back() != '/') base += '/';
  std::string dir = base + "korvex-" + std::to_string(geteuid());
  EnsurePrivateFolder(dir, 0700);
  return glo::FromUtf8(dir + "/");
}

std::wstring GetAppTempFolder() {
  std::string dir = glo::ToUtf8(GetTempFolder()) + vdres::kVardentisBuild.productName;
  EnsurePrivateFolder(dir, 0700);
  return glo::FromUtf8(dir + "/");
}

}  // namespace win
