/*
 * Builds the two-way tables between one-byte device codes and database values and does the lookups
 * on them, by code in one direction and by value in the other. Each getter owns one static table
 * that its first call builds, and an array of their addresses forces those calls at start-up. What
 * a missing row means depends on the lookup chosen: a plain test, an empty result, a fallback or
 * an assertion. The symbol readers settle unknown codes while reading, one with a default and one
 * by failing the stream, so that ToSymbol can rely on a row.
 */
#include "iok/IOK_Tables.h"

#include <vector>

#include "glo/GLO_Exception.h"

namespace iok {

namespace {

using Pair_t = CodeTable_t::Pair_t;

// Codes first..last to values from firstValue on, appended to pairs.
std::vector<Pair_t> Run(std::vector<Pair_t> pairs, unsigned first, unsigned last, std::int32_t firstValue) {
  // The counter is wider than a code, so a run ending at 255 still stops; a byte counter would
  // wrap to 0 and never pass last.
  for (unsigned code = first; code <= last; ++code)
    pairs.emplace_back(static_cast<std::uint8_t>(code), firstValue + static_cast<std::int32_t>(code - first));
  return pairs;
}

CodeTable_t Build(const std::vector<Pair_t>& pairs) { return CodeTable_t(pairs.data(), pairs.size()); }

const CodeTable_t& Smbl103Table() {
  static const CodeTable_t table(
      {Pair_t{0, 18}, {1, 10}, {2, 8}, {3, 56}, {4, 7}, {5, 37}, {6, 0}, {7, 19}, {8, 63}, {9, 14}, {10, 64},
       {11, 38}, {12, 65}, {13, 57}, {14, 43}, {15, 67}});
  return table;
}

}  // namespace

const CodeTable_t& GetColor107() {
  static const CodeTable_t table({Pair_t{0, 0}, {1, 10}, {2, 11}, {3, 13}});
  return table;
}
const CodeTable_t& GetColor108() {
  // Codes 0 to 15 become 1 to 16, so code 3 gives 4, while the separate row turns 255 into 0.
  static const CodeTable_t table = Build(Run({{255, 0}}, 0, 15, 1));
  return table;
}
const CodeTable_t& GetColor109() {
  static const CodeTable_t table = Build(Run({{31, 0}}, 0, 15, 1));
  return table;
}
const CodeTable_t& GetColor110Display() {
  // No row gives value 0 here, so a caller converting 0 to a code needs a fallback.
  static const CodeTable_t table = Build(Run({}, 0, 16, 1));
  return table;
}
const CodeTable_t& GetDspl103() {
  static const CodeTable_t table({Pair_t{0, 1}, {1, 0}, {2, 2}});
  return table;
}
const CodeTable_t& GetDspl104() {
  static const CodeTable_t table({Pair_t{1, 0}, {3, 1}, {5, 2}});
  return table;
}
const CodeTable_t& GetType108() {
  // The inner Run is appended first: 64 to 70 become 1 to 7, then 128 to 132 become 8 to 12. Codes
  // in the gaps, such as 71, have no row.
  static const CodeTable_t table = Build(Run(Run({{0, 0}}, 64, 70, 1), 128, 132, 8));
  return table;
}
const CodeTable_t& GetType110() {
  // The rows of GetType108 and code 1, whose value 13 follows the last run, so no value occurs
  // twice and the search by value stays unambiguous.
  static const CodeTable_t table = Build(Run(Run({{0, 0}, {1, 13}}, 64, 70, 1), 128, 132, 8));
  return table;
}
const CodeTable_t& GetType150() {
  static const CodeTable_t table({Pair_t{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 5}, {6, 6}});
  return table;
}
const CodeTable_t& GetType151() {
  static const CodeTable_t table({Pair_t{0, 1}, {1, 4}, {2, 0}});
  return table;
}
const CodeTable_t& GetType152() {
  static const CodeTable_t table({Pair_t{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}});
  return table;
}
const CodeTable_t& GetType154() {
  static const CodeTable_t table({Pair_t{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 5}, {6, 6}, {7, 7}});
  return table;
}
const CodeTable_t& GetType210() {
  static const CodeTable_t table = Build(Run({}, 0, 3, 0));
  return table;
}
const CodeTable_t& GetDirection210() {
  static const CodeTable_t table = Build(Run({}, 0, 2, 0));
  return table;
}

namespace {
// Built with the program's other tables, before any thread can ask.
const CodeTable_t* const g_tablesAtStart[] = {
    &GetColor107(), &GetColor108(), &GetColor109(), &GetColor110Display(), &GetDspl103(),
    &GetDspl104(),  &GetType108(),  &GetType110(),  &GetType150(),         &GetType151(),
    &GetType152(),  &GetType154(),  &GetType210(),  &GetDirection210(),    &Smbl103Table()};
}  // namespace

bool HasCode(const CodeTable_t& table, std::uint8_t code) { return table.FindByFirst(code) != table.End(); }

std::int32_t ToValue(const CodeTable_t& table, std::uint8_t code) {
  const auto found = table.FindByFirst(code);
  glo::Assert(found != table.End(), __FILE__, __LINE__);
  return found->second;
}

glo::Optional_t<std::int32_t> FindValue(const CodeTable_t& table, std::uint8_t code) {
  const auto found = table.FindByFirst(code);
  if (found == table.End()) return {};
  return glo::Optional_t<std::int32_t>(found->second);
}

std::uint8_t ToCode(const CodeTable_t& table, std::int32_t value, std::uint8_t fallback) {
  // The fallback is returned as given, without a check that it has a row itself.
  const auto found = table.FindBySecond(value);
  return found == table.End() ? fallback : found->first;
}

std::uint8_t ToCodeOrFail(const CodeTable_t& table, std::int32_t value) {
  const auto found = table.FindBySecond(value);
  glo::Assert(found != table.End(), __FILE__, __LINE__);
  return found->first;
}

void Smbl101_t::ReadFrom(bin::istream& in) {
  std::uint8_t code = 0;
  in >> code;
  // The constructor swaps a code without a row for the default; the base operator then stores it,
  // as m_code is private to Smbl102_t.
  if (in.good()) Smbl102_t::operator=(Smbl102_t(code));
}

void Smbl101_t::WriteTo(bin::ostream& out) const {
  const std::uint16_t code = GetCode();
  // A bare cast would keep the low byte only and send 300 as 44, a different symbol.
  out << static_cast<std::uint8_t>(code >= 256 ? kDefaultCode : code);
}

void Smbl103_t::ReadFrom(bin::istream& in) {
  std::uint8_t code = 0;
  in >> code;
  if (!in.good()) return;
  if (!HasCode(Smbl103Table(), code)) {
    // m_code keeps its former value, which has a row, so the assertion behind ToSymbol still holds
    // after a failed read.
    in.setstate(bin::ios::failbit);
    return;
  }
  m_code = code;
}

void Smbl103_t::WriteTo(bin::ostream& out) const { out << m_code; }

Smbl103_t Smbl103_t::FromSymbol(std::int32_t symbol) {
  Smbl103_t result;
  // Fallback code 0 is the row of symbol 18, so an unknown symbol comes back from ToSymbol as 18.
  result.m_code = ToCode(Smbl103Table(), symbol, 0);
  return result;
}

std::int32_t Smbl103_t::ToSymbol() const { return ToValue(Smbl103Table(), m_code); }

}  // namespace iok
