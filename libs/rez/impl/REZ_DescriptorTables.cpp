/*
 * Supplies the descriptor tables that lay out records and the helpers that size, widen, check and
 * write them. A writer takes a copy of a built-in table, widens its text fields for every record,
 * and only then writes table and records, so both agree on the widths.
 */
#include "rez/impl/REZ_DescriptorTables.h"

#include <algorithm>
#include <map>

#include "glo/GLO_StringConv.h"
#include "rez/REZ_Exception.h"
#include "win/WIN_Locale.h"

namespace rez {

namespace {

const std::map<int, DescriptorTable_t>& GetBuiltInTables() {
  // The order of the entries is the order of the fields in a written record.
  static const std::map<int, DescriptorTable_t> tables = {
      {kWaypointTable, {{0, 1}, {1, 4}, {2, 4}, {20, 0}, {21, 0}, {22, 2}, {23, 1}, {24, 4}, {25, 4}, {26, 4}}},
      {kProximityTable, {{0, 1},  {1, 4},  {2, 4},  {20, 0}, {21, 0}, {22, 2}, {23, 1},
                         {24, 4}, {40, 0}, {41, 0}, {42, 0}, {43, 2}, {44, 1}, {60, 4},
                         {61, 4}, {62, 8}, {63, 1}, {100, 4}, {25, 4}, {26, 4}}},
      {kRoutePointTable, {{0, 1},  {1, 4},  {2, 4},  {20, 0}, {21, 0}, {22, 2}, {23, 1},
                          {24, 4}, {40, 0}, {41, 0}, {42, 0}, {43, 2}, {44, 1}, {60, 4},
                          {61, 4}, {62, 8}, {63, 1}, {25, 4}, {26, 4}}},
      {kRouteTable, {{200, 0}, {201, 4}, {202, 4}}},
      {kTrackTable, {{300, 0}, {301, 2}, {302, 1}, {303, 1}, {304, 4}}},
      {kTrackpointTable, {{500, 4}, {501, 4}, {502, 4}, {503, 4}, {504, 1}, {505, 4}}},
  };
  return tables;
}

}  // namespace

DescriptorTable_t GetDescriptorTable(int kind) {
  const auto& tables = GetBuiltInTables();
  auto it = tables.find(kind);
  glo::Assert(it != tables.end(), "REZ_DescriptorTables", 165);
  // Returned by value, so widening the result for one file leaves the shared built-in table
  // unchanged for the next.
  return it->second;
}

std::uint64_t GetRecordSize(const DescriptorTable_t& table) {
  std::uint64_t size = 0;
  for (const Descriptor_t& d : table) size += d.width;
  return size;
}

void CheckFieldWidth(std::uint16_t required, std::uint16_t width, const char* sourceFile, unsigned line) {
  if (width != required) throw InvalidFileFormat_t(sourceFile, line);
}

void WidenTextField(DescriptorTable_t& table, std::uint16_t id, std::size_t length) {
  std::uint16_t width = 0;
  // The length is capped at 65,536 before the signed cast, so a huge one cannot wrap to a small
  // value; the cap is itself one too large for 16 bits and still raises.
  glo::NarrowToUShort(static_cast<std::int32_t>(std::min<std::size_t>(length, 0x10000)), width, __FILE__, __LINE__);
  // Widths only grow: after a 9-byte text, a 5-byte one leaves the field at 9.
  for (Descriptor_t& d : table)
    if (d.id == id) d.width = std::max(d.width, width);
}

void WriteDescriptorTable(impl::ByteWriter_t& out, const DescriptorTable_t& table) {
  for (const Descriptor_t& d : table) {
    out.U16(d.id);
    out.U16(d.width);
  }
}

std::string ToFileText(const std::wstring& text) { return glo::ToNarrowString(text, win::GetAnsiCodePage()); }

std::wstring FromFileText(const std::string& bytes) { return glo::ToWideString(bytes, win::GetAnsiCodePage()); }

}  // namespace rez
