#pragma once
// The built-in capability tables: the whole capability list of models that
// send none (the fallback table) and the entries to add to the list of
// models whose list lacks some (the supplement table), each keyed by product
// id and software version. A row applies from its version up to the next
// row's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "ioa/IOA_Protocols.h"

namespace ioa {

class CapabilityTable_t {
 public:
  enum Result_t { kFound = 0, kNoProduct = 1, kNoVersion = 2 };

  // Each row text is a product id, a software version and zero or more
  // entries; the common entries follow every row's own.
  CapabilityTable_t(const std::vector<const char*>& rows, const char* common);

  // kFound copies the list of the row with the greatest version not above
  // the device's into the out list; kNoProduct and kNoVersion leave it.
  Result_t Find(std::uint16_t productId, int softwareVersion, Protocols_t& out) const;
  // Every (product id, software version) key, ordered by both.
  std::vector<std::pair<std::uint16_t, int>> GetKeys() const;

 private:
  std::map<std::uint16_t, std::map<int, Protocols_t, std::greater<int>>> m_rows;
};

const CapabilityTable_t& GetFallbackCapabilityTable();
const CapabilityTable_t& GetSupplementCapabilityTable();

}  // namespace ioa
