/*
 * The script's record, its own path with .args appended, is the one signal between the processes:
 * HasRun looks for it and WaitForArguments polls for it, then splits it into lines. PathPrefix_t
 * changes this process's own PATH, so programs started while it lives inherit the change.
 */
#include "support/RecordingProgram.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/TestEnv.h"

namespace vdtest {

RecordingProgram_t::RecordingProgram_t(const std::filesystem::path& folder, const std::string& name)
    : m_path(folder / name), m_record(folder / (name + ".args")) {
  // The record appears complete in one rename, so a waiter never reads half of it.
  WriteFileBytes(m_path,
                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.part\" && mv \"$0.args.part\" \"$0.args\"\n");
  std::filesystem::permissions(m_path, std::filesystem::perms(0755));
}

bool RecordingProgram_t::HasRun() const { return std::filesystem::exists(m_record); }

std::optional<std::vector<std::string>> RecordingProgram_t::WaitForArguments(std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!HasRun()) {
    // The record is looked for before the clock, so one already there is returned even with a
    // limit of zero.
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(m_record);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

PathPrefix_t::PathPrefix_t(const std::filesystem::path& folder) {
  const char* old = std::getenv("PATH");
  if (old != nullptr) m_old = old;
  // An old PATH of /usr/bin and the folder /tmp/a give /tmp/a:/usr/bin. An unset PATH gets no
  // colon, since an empty entry would mean the current directory.
  const std::string value = folder.string() + (m_old ? ":" + *m_old : std::string());
  setenv("PATH", value.c_str(), 1);
}

PathPrefix_t::~PathPrefix_t() {
  if (m_old)
    setenv("PATH", m_old->c_str(), 1);
  else
    unsetenv("PATH");
}

}  // namespace vdtest
