/*
 * Answers which protocols a device speaks, given its product id and software version. Text rows of
 * the form "product version codes" are parsed once into a map by product, whose inner map is keyed
 * by the first version a row covers and sorted from high to low. Find relies on that order to
 * reach the right row in one search, and GetKeys walks it backwards. Two tables are built this
 * way, a fallback with long lists and a supplement whose rows carry one code or none.
 */
#include "ioa/IOA_CapabilityTable.h"

#include <cstdlib>
#include <string>

#include "glo/GLO_Exception.h"

namespace ioa {
namespace {

// Reads a decimal number after any blanks; the texts are ours, so a missing
// number is a program fault.
long TakeNumber(const char*& at) {
  // strtol leaves end equal to at when it finds no digits, which is what the assertion tests.
  // Otherwise at moves just past the number for the next call: "22 0 A903" gives 22, then 0, and
  // leaves " A903" for the protocol parser.
  char* end = nullptr;
  const long value = std::strtol(at, &end, 10);
  glo::Assert(end != at, __FILE__, __LINE__);
  at = end;
  return value;
}

}  // namespace

// The common text is parsed once and its entries are added to every row, so protocols shared by
// the whole table need not be repeated in each line.
CapabilityTable_t::CapabilityTable_t(const std::vector<const char*>& rows, const char* common) {
  const Protocols_t commonEntries = Protocols_t::FromText(common);
  for (const char* row : rows) {
    const char* at = row;
    const long productId = TakeNumber(at);
    const long version = TakeNumber(at);
    // Must come before the cast to 16 bits below, which would turn 65536 into product 0 and file
    // the row under the wrong device.
    glo::Assert(productId >= 0 && productId <= 0xFFFF, __FILE__, __LINE__);
    Protocols_t list = Protocols_t::FromText(at);
    for (const auto& entry : commonEntries.GetEntries()) list.Append(entry);
    // emplace keeps the first row when product and version are already there, so the check after
    // it stops a repeated pair from being silently dropped.
    auto inserted = m_rows[static_cast<std::uint16_t>(productId)].emplace(static_cast<int>(version), std::move(list));
    glo::Assert(inserted.second, __FILE__, __LINE__);
  }
}

// The two misses are told apart: kNoProduct for an id without rows, kNoVersion for a known product
// older than its lowest row. Either way out is left untouched; on success it is replaced, not
// merged.
CapabilityTable_t::Result_t CapabilityTable_t::Find(std::uint16_t productId, int softwareVersion,
                                                    Protocols_t& out) const {
  auto product = m_rows.find(productId);
  if (product == m_rows.end()) return kNoProduct;
  // Versions run downwards: the first not above the device's is the row.
  auto row = product->second.lower_bound(softwareVersion);
  // For example, product 77 in the fallback table has 361, 350, 301 and 0 in that order. Version
  // 355 stops at 350 and version 340 at 301.
  if (row == product->second.end()) return kNoVersion;
  out = row->second;
  return kFound;
}

// Gives each product's versions in ascending order, the reverse of how they are stored: product 77
// of the fallback table yields 0, 301, 350, 361.
std::vector<std::pair<std::uint16_t, int>> CapabilityTable_t::GetKeys() const {
  std::vector<std::pair<std::uint16_t, int>> keys;
  for (const auto& [productId, versions] : m_rows)
    for (auto version = versions.rbegin(); version != versions.rend(); ++version)
      keys.emplace_back(productId, version->first);
  return keys;
}

// A row holds from its version until the product's next higher one, and must list everything
// again, since rows don't build on each other. Product 77 has A400 from 301, lacks it from 350 and
// has it again from 361, so removing the 361 row would take A400 from all later versions too. Each
// product here has a row for version 0, so no non-negative version gives kNoVersion.
const CapabilityTable_t& GetFallbackCapabilityTable() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const CapabilityTable_t table(
      {
          "7 0 L001 A010 A100 D100 A200 D200 D100 A500 D500",
          "13 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "14 0 L001 A010 A100 D100 A200 D200 D100 A400 D400 A500 D500",
          "15 0 L001 A010 A100 D151 A200 D200 D151 A400 D151 A500 D500",
          "18 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "20 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
          "22 0 L001 A010 A100 D152 A200 D200 D152 A300 D300 A400 D152 A500 D500 A903",
          "23 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "24 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "25 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "29 0 L001 A010 A100 D101 A200 D201 D101 A300 D300 A400 D101 A500 D500",
          "29 400 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D500",
          "31 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "33 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
          "34 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
          "35 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "36 0 L001 A010 A100 D152 A200 D200 D152 A300 D300 A400 D152 A500 D500 A903",
          "36 300 L001 A010 A100 D152 A200 D200 D152 A300 D300 A500 D500 A903",
          "39 0 L001 A010 A100 D151 A200 D201 D151 A300 D300 A500 D500 A903",
          "41 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "42 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
          "44 0 L001 A010 A100 D101 A200 D201 D101 A300 D300 A400 D101 A500 D500",
          "45 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D500 A903",
          "47 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "48 0 L001 A010 A100 D154 A200 D201 D154 A300 D300 A500 D501 A903",
          "49 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
          "50 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501",
          "52 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
          "53 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501 A903",
          "55 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "56 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "59 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "61 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "62 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "64 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D551",
          "71 0 L001 A010 A100 D155 A200 D201 D155 A300 D300 A500 D501 A903",
          "72 0 L001 A010 A100 D104 A200 D201 D104 A300 D300 A500 D501",
          "73 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
          "74 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
          "76 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
          "77 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A400 D400 A500 D501",
          "77 301 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "77 350 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
          "77 361 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "87 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "88 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
          "95 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "96 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "97 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
          "98 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D551",
          "100 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "103 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
          "105 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "106 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
          "112 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501 A903",
      },
      "P000 A000 A600 D600 A700 D700");
  return table;
}

// A row without codes ends what a lower one began: product 67 has A900 from version 202, and "67
// 205" stops it, so 204 still finds A900 while 205 gets kFound with a row that names none. Drop
// that row and every later version would fall back to 202. Products 67, 78, 118, 119 and 129 have
// no version 0 row, so older software gives kNoVersion.
const CapabilityTable_t& GetSupplementCapabilityTable() {
  static const CapabilityTable_t table(
      {
          "22 0 A903",   "36 0 A903",   "39 0 A903",  "45 0 A903",   "48 0 A903",   "53 0 A903",  "67 202 A900",
          "67 205",      "71 0 A903",   "78 200 A900", "78 206",     "112 0 A903",  "118 202 A900", "118 204",
          "119 200 A900", "119 203",    "128 0 A903", "129 200 A900", "129 202",
      },
      "");
  return table;
}

}  // namespace ioa
