#pragma once
// Descriptor tables: the (field id, width) lists that make every record of a
// user-data file self-describing, the six tables this program writes, and
// the texts of the fields.

#include <cstdint>
#include <string>
#include <vector>

#include "rez/impl/REZ_Bytes.h"

namespace rez {

struct Descriptor_t {
  std::uint16_t id = 0;
  std::uint16_t width = 0;
  bool operator==(const Descriptor_t&) const = default;
};
using DescriptorTable_t = std::vector<Descriptor_t>;

// The built-in tables: 0 waypoint file, 1 proximity file, 2 route points,
// 3 route headers, 4 track headers, 5 track points. Text fields have width
// 0 until the writer widens them. Any other kind is a program fault.
enum TableKind_t { kWaypointTable = 0, kProximityTable, kRoutePointTable, kRouteTable, kTrackTable, kTrackpointTable };
DescriptorTable_t GetDescriptorTable(int kind);

// The sum of the widths. 64 bits: a file's own table may describe records
// larger than any file.
std::uint64_t GetRecordSize(const DescriptorTable_t& table);

// InvalidFileFormat_t with the caller's source file and line when a field of
// fixed meaning has another width.
void CheckFieldWidth(std::uint16_t required, std::uint16_t width, const char* sourceFile, unsigned line);

// Raises the width of the text field id to length bytes when that is more;
// a length above 65,535 raises glo::OutOfRange_t.
void WidenTextField(DescriptorTable_t& table, std::uint16_t id, std::size_t length);

void WriteDescriptorTable(impl::ByteWriter_t& out, const DescriptorTable_t& table);

// Texts are bytes of the user's ANSI code page. A text's width in a file is
// its length in those bytes, so a multi-byte character is never cut.
std::string ToFileText(const std::wstring& text);
std::wstring FromFileText(const std::string& bytes);

}  // namespace rez
