#pragma once
// A registry store of its own for each test, with the two keys the route
// preferences live under, and the raw bytes of stored values.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace arttest {

using Bytes_t = std::vector<std::uint8_t>;

struct TestRegistry_t {
  std::wstring path = (vdtest::MakeTempDir("reg") / "registry.sqlite").wstring();
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t routing;
  win::RegKey_t avoidances;

  TestRegistry_t() {
    if (win::RegStore_t::Open(path, false, store) != 0) throw std::runtime_error("cannot open the test registry");
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    routing = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings\\Routing");
    avoidances = win::RegKey_t(root, L"Software\\Korvex\\Common\\RouteAvoidances");
  }
};

// The stored bytes when the value has exactly this type and size; empty
// otherwise.
inline Bytes_t Stored(const win::RegKey_t& key, const std::wstring& name, std::uint32_t type, std::uint32_t size) {
  Bytes_t bytes(size);
  try {
    key.GetValue(name, type, bytes.data(), size);
  } catch (const win::RegException_t&) {
    return {};
  }
  return bytes;
}

template <class T>
Bytes_t BytesOf(const T& value) {
  Bytes_t bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

inline void Store(const win::RegKey_t& key, const std::wstring& name, std::uint32_t type, const Bytes_t& bytes) {
  key.SetValue(name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace arttest
