#pragma once
// A user-visible text loaded by number from the registered resource module
// (WIN_ResourceModule.h) and formatted with "%1$@" placeholders.

#include <memory>
#include <string>
#include <vector>

namespace win {

class ResourceString_t {
 public:
  // Loads the text once. A missing or empty string throws win::Error_t with
  // the caller's source file and line (kErrorResourceNameNotFound); before a
  // module is registered it is a failed check (glo::Assert_t).
  ResourceString_t(unsigned id, const char* sourceFile, unsigned line);
  ~ResourceString_t();
  ResourceString_t(ResourceString_t&&) noexcept;
  ResourceString_t& operator=(ResourceString_t&&) noexcept;

  const std::wstring& Get() const;
  unsigned GetId() const;

  // glo::FormatString of the text; the source file and line serve its checks.
  std::wstring FormatArgs(const std::vector<std::wstring>& args, const char* sourceFile, unsigned line) const;
  std::wstring Format(const std::wstring& arg, const char* sourceFile, unsigned line) const;

 private:
  struct Record_t;
  std::unique_ptr<Record_t> m_record;
};

}  // namespace win
