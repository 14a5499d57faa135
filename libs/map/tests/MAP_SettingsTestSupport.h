#pragma once
// A settings key in a registry store of its own, for the tests of the
// display settings, the feature switches and the map font.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace maptest {

using Bytes_t = std::vector<std::uint8_t>;

struct SettingsStore_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t key;
  SettingsStore_t() {
    const auto path = vdtest::MakeTempDir("mapsettings") / "registry.sqlite";
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    key = win::RegKey_t(win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true),
                        L"Software\\Korvex\\Vardentis\\Settings");
  }
  std::uint64_t Writes() const { return store->GetStatistics().valueWrites; }
  Bytes_t Stored(const win::RegKey_t& at, const std::wstring& name, std::uint32_t size) const {
    Bytes_t bytes(size);
    at.GetValue(name, win::kRegBinary, bytes.data(), size);
    return bytes;
  }
  Bytes_t Stored(const std::wstring& name, std::uint32_t size) const { return Stored(key, name, size); }
  void Store(const std::wstring& name, const Bytes_t& bytes) const {
    key.SetValue(name, win::kRegBinary, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
};

}  // namespace maptest
