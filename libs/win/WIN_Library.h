#pragma once
// A shared library loaded at run time. Only an absolute path or a bare
// library name (found by the dynamic linker's own search) is accepted: a
// relative path would load whatever the current folder holds.

#include <string>

namespace win {

class Library_t {
 public:
  // win::Error_t when the library does not load.
  explicit Library_t(const std::wstring& name);
  ~Library_t();
  Library_t(const Library_t&) = delete;
  Library_t& operator=(const Library_t&) = delete;

  // The address of an exported symbol; win::Error_t when there is none.
  void* GetProc(const char* name) const;
  const std::wstring& GetName() const { return m_name; }

 private:
  std::wstring m_name;
  void* m_module = nullptr;
};

// True when the library can be loaded; never throws.
bool IsLibraryLoadable(const std::wstring& name);

// The address of a symbol of the libraries the process has loaded already,
// such as the window toolkit's, which come in with wxWidgets while the build
// has no headers of them; null when none of them has it. Loads nothing and
// never throws.
void* FindLoadedSymbol(const char* name);

// The same as the function type the caller declares for it.
template <class Function>
Function FindLoadedFunction(const char* name) {
  return reinterpret_cast<Function>(FindLoadedSymbol(name));
}

// GLib's calls that connect a handler to an object's signal and take it off
// again: the toolkit's widgets tell through signals what wx does not pass
// on. A handler is cast to the plain function type, as GLib's own
// G_CALLBACK does. Each is null when no loaded library has it.
struct SignalCalls_t {
  unsigned long (*connect)(void* instance, const char* signal, void (*handler)(), void* data, void* destroy,
                           int flags) = nullptr;
  void (*disconnect)(void* instance, unsigned long handler) = nullptr;
};

// Looks both up at every call; a caller keeps them (in a static).
SignalCalls_t FindLoadedSignalCalls();

}  // namespace win
