#pragma once
// Names of feature types: what the map engine writes for a feature whose own
// label is empty when the label options ask for its type. A product
// family's custom draw types may name a type; otherwise the built-in tables
// of areas, lines and points (texts of the string table) do.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpl {

// The built-in name of an area, line or point type and subtype (only its
// low 8 bits count), never null: the table's default text ("Unknown Area"
// for areas, "Unknown" otherwise) for a type it does not list, the empty
// text for the line types it names so. Narrow text in the code page of the
// resource language, built once per entry and valid until the program ends.
const char* GetAreaTypeName(std::uint16_t type, std::uint32_t subtype);
const char* GetLineTypeName(std::uint16_t type, std::uint32_t subtype);
const char* GetPointTypeName(std::uint16_t type, std::uint32_t subtype);

}  // namespace mpl

// The engine's callback: the name of a feature (kind 0 area, 2 line, 4
// point; any other kind is "Unknown") into the buffer, cut to size - 1 bytes
// and terminated; answers the code page of the text written. A name that
// the map's family gives in its custom draw types wins, in their code page.
std::uint16_t MDB_get_type_name(MDB_work_area_tag_type* ctx, std::uint32_t kind, std::uint32_t type,
                                std::uint32_t subtype, char* buffer, std::uint32_t size);
