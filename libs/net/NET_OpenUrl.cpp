/*
 * Passes an address or file to the replacement function if one is set, otherwise to xdg-open. The
 * replacement is shared by the whole process and guarded by one lock.
 */
#include "net/NET_OpenUrl.h"

#include <mutex>
#include <utility>

#include "win/WIN_Error.h"
#include "win/WIN_Process.h"

namespace net {

namespace {

std::mutex& OpenUrlLock() {
  static std::mutex lock;
  return lock;
}

OpenUrlFunction_t& OpenUrlOverride() {
  static OpenUrlFunction_t function;
  return function;
}

bool StartUrlHandler(const std::wstring& urlOrFile) {
  // Refused before any process is started, with the last error telling the caller why.
  if (urlOrFile.empty() || urlOrFile[0] == L'-') {
    win::SetLastError(win::kErrorInvalidParameter);
    return false;
  }
  return win::StartProgram({L"xdg-open", urlOrFile});
}

}  // namespace

bool OpenUrl(const std::wstring& urlOrFile) {
  OpenUrlFunction_t function;
  {
    // Copied here and called after the lock is released, so the function may itself call
    // SetOpenUrlFunction.
    std::lock_guard<std::mutex> guard(OpenUrlLock());
    function = OpenUrlOverride();
  }
  return function ? function(urlOrFile) : StartUrlHandler(urlOrFile);
}

OpenUrlFunction_t SetOpenUrlFunction(OpenUrlFunction_t function) {
  std::lock_guard<std::mutex> guard(OpenUrlLock());
  return std::exchange(OpenUrlOverride(), std::move(function));
}

}  // namespace net
