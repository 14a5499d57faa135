/*
 * Keeps one process-wide map from type name and 16-bit id to the registered bytes, with
 * registration and lookup under the same mutex.
 */
#include "xml/impl/XML_Resource.h"

#include <map>
#include <mutex>
#include <utility>

#include "win/WIN_Error.h"

namespace xml::impl {
namespace {

struct Registry_t {
  std::mutex mutex;
  std::map<std::pair<std::wstring, std::uint16_t>, std::string_view> resources;
};

Registry_t& GetRegistry() {
  // Built on first use, so tables may register during static initialization in whatever order.
  static Registry_t registry;
  return registry;
}

}  // namespace

void RegisterEmbeddedResources(const EmbeddedResource_t* table, std::size_t count) {
  Registry_t& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  for (std::size_t i = 0; i < count; ++i) {
    // Only a view is stored, so the table's data must outlive the registry. Id 65537 is filed as
    // 1, and a repeated key replaces the earlier entry.
    registry.resources[{table[i].type, static_cast<std::uint16_t>(table[i].id)}] =
        std::string_view(reinterpret_cast<const char*>(table[i].data), table[i].size);
  }
}

std::string_view LoadCustomResource(std::int32_t id, const std::wstring& type) {
  Registry_t& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.resources.find({type, static_cast<std::uint16_t>(id)});
  if (it == registry.resources.end()) {
    throw win::Error_t(__FILE__, __LINE__, win::kErrorResourceNameNotFound);
  }
  if (it->second.empty()) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidData);
  return it->second;
}

}  // namespace xml::impl
