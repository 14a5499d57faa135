/*
 * Keeps one module registered for the whole process and looks up strings, dialogs and pictures in
 * whichever module handle it is given. Modules are reached through shared handles to const, so a
 * lookup takes no lock; the mutex guards just the registered handle. A SetResourceModule call that
 * answers true has to come before GetResourceModule. That call also gives glo a text loader, which
 * comes back through ResourceString_t to the registered module.
 */
#include "win/WIN_ResourceModule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"
#include "win/impl/WIN_LanguagePack.h"

namespace win {

// One loaded module: either the program's compiled-in table or a pack.
class ResourceModule_t {
 public:
  // Leaves m_pack default-constructed; Find then goes to the compiled-in table instead of the
  // pack.
  ResourceModule_t() : m_isProgram(true) {}
  ResourceModule_t(const std::wstring& path, impl::LanguagePack_t pack)
      : m_isProgram(false), m_path(path), m_pack(std::move(pack)) {}

  bool IsProgram() const { return m_isProgram; }
  const std::wstring& GetPath() const { return m_path; }
  const VersionNumbers_t& GetVersion() const { return m_pack.version; }

  const std::string* FindDialog(const std::string& name) const {
    auto it = m_pack.dialogs.find(name);
    return it == m_pack.dialogs.end() ? nullptr : &it->second;
  }

  const std::string* FindImage(const std::string& name) const {
    auto it = m_pack.images.find(name);
    return it == m_pack.images.end() ? nullptr : &it->second;
  }

  // Empty view for a missing id.
  std::wstring_view Find(unsigned id) const {
    // Either branch returns a view into storage it does not own; for a pack it is valid only while
    // the module lives, so callers hold a handle while they use it.
    if (!m_isProgram) {
      auto it = m_pack.strings.find(id);
      return it == m_pack.strings.end() ? std::wstring_view() : std::wstring_view(it->second);
    }
    const vdres::StringEntry_t* begin = vdres::kStrings_en;
    const vdres::StringEntry_t* end = begin + vdres::kStringCount_en;
    // The binary search relies on the table being sorted by ascending id. It yields the first
    // entry not below the id, which may be a neighbour: with ids 10 and 20, a search for 15 lands
    // on 20, hence the equality test on the result.
    auto it = std::lower_bound(begin, end, id, [](const vdres::StringEntry_t& e, unsigned v) { return e.id < v; });
    return it != end && it->id == id ? std::wstring_view(it->text) : std::wstring_view();
  }

 private:
  bool m_isProgram;
  std::wstring m_path;
  impl::LanguagePack_t m_pack;
};

namespace {

std::mutex g_moduleMutex;
ModuleHandle_t g_registered;  // guarded by g_moduleMutex

std::wstring ProgramFilePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n < 0) throw Error_t(__FILE__, __LINE__, SetLastErrorFromErrno(errno));
  // readlink adds no terminating zero and cuts a long path silently, so a completely filled buffer
  // counts as too long.
  if (static_cast<std::size_t>(n) >= sizeof buf) throw Error_t(__FILE__, __LINE__, kErrorFilenameExcedRange);
  return glo::FromUtf8(std::string(buf, static_cast<std::size_t>(n)));
}

std::wstring LoadResourceText(unsigned id) { return ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

ModuleHandle_t GetProgramModule() {
  static const ModuleHandle_t program = std::make_shared<const ResourceModule_t>();
  return program;
}

ModuleHandle_t LoadLanguagePack(const std::wstring& path) {
  return std::make_shared<const ResourceModule_t>(path, impl::ReadLanguagePack(path, false));
}

bool SetResourceModule(const ModuleHandle_t& module) {
  ModuleHandle_t chosen = module ? module : GetProgramModule();
  if (!chosen->IsProgram()) {
    try {
      // The comparison comes before the registered handle is touched, so a mismatch or an Error_t
      // while reading the version leaves the previous module in place.
      if (!(chosen->GetVersion() == GetAppMetaData().GetVersion())) return false;
    } catch (const Error_t&) {
      return false;
    }
  }
  {
    // The lock ends with this block. The loader set below ends up in GetResourceModule, which
    // takes the same non-recursive mutex and needs a module already registered.
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    g_registered = chosen;
  }
  // Rejected-input exceptions that name a string resource carry its text.
  glo::SetResourceTextLoader(&LoadResourceText);
  return true;
}

ModuleHandle_t GetResourceModule() {
  std::lock_guard<std::mutex> lock(g_moduleMutex);
  glo::Assert(g_registered != nullptr, __FILE__, __LINE__);
  // The handle is copied under the lock, so the caller's module stays alive even if another one is
  // registered afterwards.
  return g_registered;
}

std::wstring GetModuleFilePath(const ModuleHandle_t& module) {
  glo::Assert(module != nullptr, __FILE__, __LINE__);
  return module->IsProgram() ? ProgramFilePath() : module->GetPath();
}

std::wstring GetResourceModulePath() { return GetModuleFilePath(GetResourceModule()); }

int LoadString(const ModuleHandle_t& module, unsigned id, wchar_t* buffer, int size) {
  glo::Assert(module != nullptr, __FILE__, __LINE__);
  std::wstring_view text = module->Find(id);
  if (text.empty()) {
    SetLastError(kErrorResourceNameNotFound);
    if (buffer && size > 0) buffer[0] = L'\0';
    return 0;
  }
  // The text exists but there is no room for it: the answer is 0, yet the last error is left as it
  // was, unlike for a missing string.
  if (!buffer || size <= 0) return 0;
  // One place is kept for the terminating zero: a 300-character text with size 256 copies 255
  // characters and answers 255. A cut is not reported otherwise, so callers must compare the
  // answer with size.
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n * sizeof(wchar_t));
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

glo::Optional_t<std::string> FindDialogResource(const ModuleHandle_t& module, const std::string& name) {
  glo::Assert(module != nullptr, __FILE__, __LINE__);
  // The answer is a copy and stays valid after the module is released.
  if (const std::string* xrc = module->FindDialog(name)) return *xrc;
  return {};
}

glo::Optional_t<std::string> FindImageResource(const ModuleHandle_t& module, const std::string& name) {
  glo::Assert(module != nullptr, __FILE__, __LINE__);
  if (const std::string* png = module->FindImage(name)) return *png;
  return {};
}

}  // namespace win
