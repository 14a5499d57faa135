#include "win/WIN_Process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "win/WIN_Error.h"
#include "win/WIN_Path.h"

extern char** environ;

namespace win {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::wstring FindProgram(const std::wstring& name) {
  const std::string sys = ToSystemPath(name);
  if (sys.empty()) return {};
  if (sys.find('/') != std::string::npos) return IsExecutableFile(sys) ? name : std::wstring();
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the current folder, which is never searched: a
    // program planted in whatever folder we stand in must not start.
    if (end > start && folders[start] == '/') {
      const std::string candidate = folders.substr(start, end - start) + "/" + sys;
      if (IsExecutableFile(candidate)) return FromSystemPath(candidate);
    }
    start = end + 1;
  }
  return {};
}

bool StartProgram(const std::vector<std::wstring>& arguments) {
  if (arguments.empty()) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  const std::wstring program = FindProgram(arguments[0]);
  if (program.empty()) {
    SetLastError(kErrorFileNotFound);
    return false;
  }
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  for (const std::wstring& argument : arguments) texts.push_back(ToSystemPath(argument));
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const std::string file = ToSystemPath(program);
  const int rc = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    SetLastErrorFromErrno(rc);
    return false;
  }
  // Nobody waits for the program we started; a waiter of its own keeps it
  // from staying behind as a zombie for the rest of our run.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace win
