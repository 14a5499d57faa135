#include "support/TestEnv.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace vdtest {

namespace {
std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}
}  // namespace

void InitRunRoot() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vdtest-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create the test run folder");
  Root() = tmpl;
  auto sub = [](const char* var, const char* name) {
    auto p = Root() / name;
    std::filesystem::create_directories(p);
    setenv(var, p.c_str(), 1);
  };
  sub("HOME", "home");
  sub("XDG_CONFIG_HOME", "config");
  sub("XDG_CACHE_HOME", "cache");
  sub("XDG_DATA_HOME", "data");
  sub("XDG_RUNTIME_DIR", "runtime");
  sub("KORVEX_USER_ROOT", "registry");
  sub("KORVEX_MACHINE_ROOT", "machine");
  sub("TMPDIR", "tmp");
  // The system's shared data and configuration folders as the XDG defaults
  // name them, not the caller's (a desktop's or a sandbox's): GTK finds its
  // MIME data there, without which it cannot tell a PNG from other bytes,
  // and its settings, which change the theme and the fonts.
  setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
  setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
  // The program's switch for a run that only proves it starts would close
  // the main window of a test under it.
  unsetenv("VD_CLOSE_AFTER_FIRST_VIEW");
}

void RemoveRunRoot() {
  if (Root().empty() || std::getenv("VD_KEEP_TEST_FILES")) return;
  std::error_code ec;
  std::filesystem::remove_all(Root(), ec);
}

const std::filesystem::path& RunRoot() { return Root(); }

std::filesystem::path MakeTempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  auto p = Root() / (hint + "-" + std::to_string(counter++));
  std::filesystem::create_directories(p);
  return p;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Digest(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace vdtest
