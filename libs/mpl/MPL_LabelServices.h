#pragma once
// What the map engine's label text needs of the map layer and the search
// layer: the shield and exit prefixes (string resources), the names of
// feature types (the map layer's tables, or a provider a test installs), the user's label
// language, character classes and case in a code page, conversion of label
// text to UTF-16, and mixed case. Plain functions, as the engine calls them.

#include <cstdint>
#include <string>

struct MDB_work_area_tag_type;

// Prefix of a shield code: 1 "I-", 2 "US ", 3 "HWY ", 32 "EXIT "; 4 to 6 a
// space when `space` is set, else "HWY "; anything else empty. Narrow text
// in code page 1252, built once per process.
const char* MPL_GetShieldPrefix(std::uint32_t code, bool space);

// Writes the name of a feature type (kind 0 area, 2 line, 4 point) into
// the buffer, at most size bytes with its terminator, and returns the text's
// code page. Without an installed provider (tests install one) the map
// layer's MDB_get_type_name names it.
using MPL_TypeLabelProvider = std::uint16_t (*)(MDB_work_area_tag_type* ctx, std::uint32_t kind,
                                                std::uint16_t type, std::uint8_t subtype, char* buffer,
                                                std::uint32_t size);
void MPL_SetTypeLabelProvider(MPL_TypeLabelProvider provider);
std::uint16_t MPL_GetTypeLabel(MDB_work_area_tag_type* ctx, std::uint32_t kind, std::uint16_t type,
                               std::uint8_t subtype, char* buffer, std::uint32_t size);

// The 6-bit language code of the user's language (0: no preference), from
// the user's locale unless set.
std::uint8_t MPL_MdbGetLanguage();
// Sets the code for the whole process; -1 goes back to the user's locale.
void MPL_MdbSetLanguage(int code);
// The 6-bit language code of a Windows locale id (0 for a language the
// maps have no code for).
std::uint8_t MDB_get_language(unsigned lcid);

// A narrow character of a code page: a letter or digit; its capital.
bool MDB_is_alnum(std::uint32_t c, std::uint16_t code_page);
bool MDB_is_digit(std::uint32_t c, std::uint16_t code_page);
std::uint32_t MDB_upper_char(std::uint32_t c, std::uint16_t code_page);
// Narrow text of a code page to UTF-16 code units: at most `units` - 1 and
// a terminator, a pair never split. Answers the units written.
std::uint32_t MDB_convert_to_utf16(const char* text, std::uint16_t code_page, char16_t* out,
                                   std::uint32_t units);
// Text between a code page and wide text, lenient both ways.
std::wstring MDB_narrow_to_wide(const char* text, std::uint16_t code_page);
std::string MDB_wide_to_narrow(const std::wstring& text, std::uint16_t code_page);
// Rewrites narrow text in mixed case for the language its code page stands
// for; the text keeps its length or gets shorter.
void MDB_to_mixed_case(std::uint16_t code_page, char* text, std::uint32_t size);
