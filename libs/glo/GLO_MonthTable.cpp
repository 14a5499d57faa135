/*
 * Keeps one map from month abbreviation to number and greatest length, built on first use and
 * shared by all MonthTable_t objects, which hold no data of their own.
 */
#include "glo/GLO_MonthTable.h"

#include <map>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"

namespace glo {
namespace {

using Table_t = std::map<std::wstring, Month_t, NoCaseLess_t>;

const Table_t& GetTable() {
  static const Table_t table(
      {
          {L"jan", {1, 31}}, {L"feb", {2, 29}}, {L"mar", {3, 31}}, {L"apr", {4, 30}},
          {L"may", {5, 31}}, {L"jun", {6, 30}}, {L"jul", {7, 31}}, {L"aug", {8, 31}},
          {L"sep", {9, 30}}, {L"oct", {10, 31}}, {L"nov", {11, 30}}, {L"dec", {12, 31}},
      },
      NoCaseLess_t(win::GetLocaleUserDefault()));
  return table;
}

}  // namespace

// Builds the map early, so a locale that cannot be collated raises its error here and not in the
// first Lookup.
MonthTable_t::MonthTable_t() { GetTable(); }

Month_t MonthTable_t::Lookup(const std::wstring& abbreviation) const {
  const Table_t& table = GetTable();
  const auto found = table.find(abbreviation);
  if (found == table.end()) throw BadMonthAbbreviation_t("GLO_MonthTable", 80);
  return found->second;
}

}  // namespace glo
