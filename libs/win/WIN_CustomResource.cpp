#include "win/WIN_CustomResource.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"

namespace win {

namespace {

// Every image list of every drawing thread loads its icons here, so the
// entries are indexed by number once, at registration, each with its type
// as a string: a lookup compares the types of that number's entries alone,
// in the order of the tables and their entries, as a scan of them would.
struct Indexed_t {
  std::wstring type;
  const CustomResourceEntry_t* entry;
};

struct Tables_t {
  std::mutex mutex;
  std::vector<const CustomResourceEntry_t*> tables;
  std::unordered_map<unsigned, std::vector<Indexed_t>> byId;
  std::vector<std::wstring> types;
};

Tables_t& GetTables() {
  static Tables_t tables;
  return tables;
}

}  // namespace

void RegisterCustomResources(const CustomResourceEntry_t* entries, std::size_t count) {
  Tables_t& t = GetTables();
  std::lock_guard lock(t.mutex);
  for (const CustomResourceEntry_t* table : t.tables)
    if (table == entries) return;
  t.tables.push_back(entries);
  for (std::size_t i = 0; i < count; ++i) {
    const CustomResourceEntry_t& e = entries[i];
    std::wstring type(e.type ? e.type : L"");
    bool known = false;
    for (const std::wstring& seen : t.types) known = known || EqualNoCase(seen, type);
    if (!known) t.types.push_back(type);
    t.byId[e.id].push_back({std::move(type), &e});
  }
}

CustomResource_t LoadCustomResource(unsigned id, const std::wstring& type) {
  Tables_t& t = GetTables();
  std::lock_guard lock(t.mutex);
  if (const auto found = t.byId.find(id); found != t.byId.end()) {
    for (const Indexed_t& indexed : found->second) {
      if (!EqualNoCase(indexed.type, type)) continue;
      const CustomResourceEntry_t& e = *indexed.entry;
      if (e.size == 0) throw Error_t("WIN_LoadCustomResource", 61, kErrorResourceNameNotFound);
      return {e.data, e.size};
    }
  }
  bool typeKnown = false;
  for (const std::wstring& known : t.types) typeKnown = typeKnown || EqualNoCase(known, type);
  throw Error_t("WIN_LoadCustomResource", 42, typeKnown ? kErrorResourceNameNotFound : kErrorResourceTypeNotFound);
}

CustomResource_t LoadCustomResource(unsigned id, const wchar_t* type) {
  return LoadCustomResource(id, std::wstring(type ? type : L""));
}

}  // namespace win
