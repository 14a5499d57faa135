#include "win/WIN_CustomResource.h"

#include <mutex>
#include <vector>

#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"

namespace win {

namespace {

struct Tables_t {
  std::mutex mutex;
  std::vector<std::pair<const CustomResourceEntry_t*, std::size_t>> tables;
};

Tables_t& GetTables() {
  static Tables_t tables;
  return tables;
}

}  // namespace

void RegisterCustomResources(const CustomResourceEntry_t* entries, std::size_t count) {
  Tables_t& t = GetTables();
  std::lock_guard lock(t.mutex);
  for (const auto& table : t.tables)
    if (table.first == entries) return;
  t.tables.emplace_back(entries, count);
}

CustomResource_t LoadCustomResource(unsigned id, const std::wstring& type) {
  Tables_t& t = GetTables();
  std::lock_guard lock(t.mutex);
  bool typeKnown = false;
  for (const auto& [entries, count] : t.tables) {
    for (std::size_t i = 0; i < count; ++i) {
      const CustomResourceEntry_t& e = entries[i];
      if (!EqualNoCase(e.type, type)) continue;
      typeKnown = true;
      if (e.id != id) continue;
      if (e.size == 0) throw Error_t("WIN_LoadCustomResource", 61, kErrorResourceNameNotFound);
      return {e.data, e.size};
    }
  }
  throw Error_t("WIN_LoadCustomResource", 42, typeKnown ? kErrorResourceNameNotFound : kErrorResourceTypeNotFound);
}

CustomResource_t LoadCustomResource(unsigned id, const wchar_t* type) {
  return LoadCustomResource(id, std::wstring(type ? type : L""));
}

}  // namespace win
