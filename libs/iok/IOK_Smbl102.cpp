/*
 * Holds a device's 16-bit symbol code and translates it to and from the database's symbol numbers.
 * Both directions use one two-way table, expanded once from a compact list of runs. The class
 * keeps m_code at a code that has a row: the constructor and ReadFrom replace an unknown code with
 * kDefaultCode, and ToSymbol relies on this.
 */
#include "iok/IOK_Smbl102.h"

#include <vector>

#include "glo/GLO_TwoWayLookupTable.h"

namespace iok {

namespace {

using SymbolTable_t = glo::TwoWayLookupTable_t<std::uint16_t, std::int32_t>;

// Runs of consecutive codes that map to consecutive symbol numbers, in the
// table's own order (which is not the order of either column).
struct SymbolRun_t {
  // Both ends of a run are inclusive, and a code maps to firstSymbol + (code - firstCode). In
  // {8195, 8200, 66}, code 8195 gives 66 and 8200 gives 71.
  std::uint16_t firstCode;
  std::uint16_t lastCode;
  std::int32_t firstSymbol;
};

// No code and no symbol number occurs twice, which keeps the lookup unambiguous both ways; a new
// run must preserve that. The symbols cover 0 to 248 and 500 to 563, while the codes have gaps,
// such as 20 and 168.
constexpr SymbolRun_t kSymbolRuns[] = {
    {0, 19, 0},         {21, 37, 20},       {150, 167, 37},     {169, 179, 55},     {8195, 8200, 66},
    {8203, 8221, 72},   {8226, 8227, 91},   {8233, 8246, 93},   {8255, 8256, 117},  {16384, 16384, 107},
    {16388, 16395, 108}, {16402, 16402, 116}, {8262, 8262, 119}, {8272, 8272, 120},  {8258, 8259, 121},
    {8271, 8271, 123},  {8273, 8275, 124},  {8263, 8266, 127},  {8261, 8261, 131},  {8268, 8268, 132},
    {8276, 8276, 133},  {8270, 8270, 134},  {8267, 8267, 135},  {8257, 8257, 136},  {8260, 8260, 137},
    {8269, 8269, 138},  {8277, 8280, 221},  {8282, 8282, 139},  {8286, 8286, 140},  {8284, 8285, 141},
    {8289, 8289, 143},  {8287, 8288, 144},  {8292, 8292, 146},  {8290, 8291, 147},  {8293, 8293, 149},
    {181, 181, 150},    {8249, 8249, 151},  {8251, 8253, 152},  {184, 193, 155},    {8294, 8296, 165},
    {8299, 8305, 168},  {8308, 8309, 175},  {8313, 8313, 177},  {8317, 8317, 178},  {8310, 8310, 179},
    {8315, 8315, 180},  {8318, 8318, 181},  {8311, 8311, 182},  {8314, 8314, 183},  {8319, 8319, 184},
    {8312, 8312, 185},  {8316, 8316, 186},  {8320, 8321, 187},  {8331, 8331, 189},  {8341, 8341, 190},
    {8322, 8322, 191},  {8332, 8332, 192},  {8342, 8342, 193},  {8323, 8323, 194},  {8333, 8333, 195},
    {8343, 8343, 196},  {8324, 8324, 197},  {8334, 8334, 198},  {8344, 8344, 199},  {8325, 8325, 200},
    {8335, 8335, 201},  {8345, 8345, 202},  {8326, 8326, 203},  {8336, 8336, 204},  {8346, 8346, 205},
    {8327, 8327, 206},  {8337, 8337, 207},  {8347, 8347, 208},  {8328, 8328, 209},  {8338, 8338, 210},
    {8348, 8348, 211},  {8329, 8329, 212},  {8339, 8339, 213},  {8349, 8349, 214},  {8330, 8330, 215},
    {8340, 8340, 216},  {8350, 8353, 217},  {8354, 8357, 228},  {8364, 8380, 232},  {8382, 8384, 225},
    {7680, 7743, 500},
};

// The counter is wider than the 16-bit codes, so even a run ending at 65535 would terminate.
std::vector<SymbolTable_t::Pair_t> ExpandSymbolRuns() {
  std::vector<SymbolTable_t::Pair_t> pairs;
  for (const SymbolRun_t& run : kSymbolRuns)
    for (unsigned code = run.firstCode; code <= run.lastCode; ++code)
      pairs.emplace_back(static_cast<std::uint16_t>(code), run.firstSymbol + static_cast<std::int32_t>(code - run.firstCode));
  return pairs;
}

// The table is built on the first call, so another static initialiser that asks early still gets a
// complete one.
const SymbolTable_t& GetSymbolTable() {
  static const SymbolTable_t table = [] {
    const std::vector<SymbolTable_t::Pair_t> pairs = ExpandSymbolRuns();
    return SymbolTable_t(pairs.data(), pairs.size());
  }();
  return table;
}

// Built with the program's other tables, before any thread can ask.
const SymbolTable_t& g_symbolTableAtStart = GetSymbolTable();

}  // namespace

Smbl102_t::Smbl102_t(std::uint16_t code) : m_code(HasRow(code) ? code : kDefaultCode) {}

// An unknown code such as 20 is not an error and becomes kDefaultCode, while a failed read leaves
// the old code in place.
void Smbl102_t::ReadFrom(bin::istream& in) {
  std::uint16_t code = 0;
  in >> code;
  if (in.good()) m_code = HasRow(code) ? code : kDefaultCode;
}

void Smbl102_t::WriteTo(bin::ostream& out) const { out << m_code; }

// For symbols known to have a row; 300, for instance, has none and fails the assertion. FindCode
// returns an empty result instead, so use it when the symbol may be missing.
Smbl102_t Smbl102_t::FromSymbol(std::int32_t symbol) {
  const glo::Optional_t<std::uint16_t> code = FindCode(symbol);
  glo::Assert(code.IsSet(), "IOK_Smbl102", 384);
  return Smbl102_t(code.Get());
}

glo::Optional_t<std::uint16_t> Smbl102_t::FindCode(std::int32_t symbol) {
  const SymbolTable_t& table = GetSymbolTable();
  auto it = table.FindBySecond(symbol);
  if (it == table.End()) return {};
  return it->first;
}

bool Smbl102_t::HasRow(std::uint16_t code) {
  const SymbolTable_t& table = GetSymbolTable();
  return table.FindByFirst(code) != table.End();
}

std::int32_t Smbl102_t::ToSymbol() const {
  const SymbolTable_t& table = GetSymbolTable();
  auto it = table.FindByFirst(m_code);
  // Holds as long as kDefaultCode itself has a row in the table.
  glo::Assert(it != table.End(), __FILE__, __LINE__);
  return it->second;
}

}  // namespace iok
