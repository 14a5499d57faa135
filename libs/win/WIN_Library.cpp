/*
 * Opens shared libraries through the dynamic linker and looks up symbols, either in one owned
 * library or among those the process has loaded already. Failures become last-error codes first;
 * Library_t then throws them, while the free functions return false or null.
 */
#include "win/WIN_Library.h"

#include <dlfcn.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"

namespace win {
namespace {

// Accepts "libx.so" and "/opt/libx.so" but refuses "lib/x.so" and an empty name. Conversion
// failures are caught here so that IsLibraryLoadable need not handle them.
void* Load(const std::wstring& name) {
  std::string path;
  try {
    path = glo::ToUtf8(name);
  } catch (...) {
    SetLastError(kErrorInvalidName);
    return nullptr;
  }
  bool absolute = !path.empty() && path[0] == '/';
  if (path.empty() || (!absolute && path.find('/') != std::string::npos)) {
    SetLastError(kErrorInvalidName);
    return nullptr;
  }
  // RTLD_NOW makes unresolved functions fail here instead of at their first call.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) SetLastError(kErrorModNotFound);
  return module;
}

}  // namespace

Library_t::Library_t(const std::wstring& name) : m_name(name) {
  m_module = Load(name);
  if (!m_module) throw Error_t(__FILE__, __LINE__);
}

// Addresses obtained from GetProc must not be used after this.
Library_t::~Library_t() {
  if (m_module) ::dlclose(m_module);
}

void* Library_t::GetProc(const char* name) const {
  ::dlerror();
  void* address = ::dlsym(m_module, name);
  if (!address) {
    SetLastError(kErrorProcNotFound);
    throw Error_t(__FILE__, __LINE__);
  }
  return address;
}

bool IsLibraryLoadable(const std::wstring& name) {
  void* module = Load(name);
  if (!module) return false;
  ::dlclose(module);
  return true;
}

void* FindLoadedSymbol(const char* name) { return ::dlsym(RTLD_DEFAULT, name); }

// The two lookups are independent, so a caller has to check each pointer.
SignalCalls_t FindLoadedSignalCalls() {
  SignalCalls_t calls;
  calls.connect = FindLoadedFunction<decltype(calls.connect)>("g_signal_connect_data");
  calls.disconnect = FindLoadedFunction<decltype(calls.disconnect)>("g_signal_handler_disconnect");
  return calls;
}

}  // namespace win
