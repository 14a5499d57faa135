#pragma once
// What the map engine's label text needs of the map layer and the search
// layer: the shield and exit prefixes (string resources), the names of
// feature types (the map layer's tables, or a provider a test installs), the user's label
// language, character classes and case in a code page, conversion of label
// text to UTF-16, and mixed case. Plain functions, as the engine calls them.

#include <cstdint>
#include <string>

struct MDB_work_area_tag_type;
struct MDB_srt_info_type;
struct MDB_uline_type;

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

// The engine's language code of the program's resource language (0: no
// preference, also for a language outside the table), unless a test set it.
std::uint8_t MDB_get_language();
// Sets the code for the whole process; -1 goes back to the resource
// language.
void MPL_MdbSetLanguage(int code);
// The engine's language code of a Windows language id by the table of
// MDB_get_language; 0 for a language outside it.
std::uint8_t MDB_get_language(unsigned lcid);

// Character classes and case in the locale of a code page (answering 0 or
// the unchanged character when the system cannot tell).
bool MDB_is_alnum(std::uint32_t c, std::uint16_t code_page);
bool MDB_is_digit(std::uint32_t c, std::uint16_t code_page);
bool MDB_is_ascii(std::uint32_t c);
// A UTF-16 code unit in upper case.
std::uint32_t MDB_to_upper(std::uint32_t c, std::uint16_t code_page);
// 1200: the code page of wide text.
std::uint16_t MDB_get_wide_code_page();

// Removes the characters [first, second) of a text by moving the rest down
// `count` characters (the engine passes the characters that follow, so that
// the terminator moves too). With a sort descriptor of the same code page
// the positions count its characters, else bytes. Nothing beyond the
// text's terminator is ever moved.
void MDB_str_remove(const MDB_srt_info_type* srt, char* text, std::uint32_t first, std::uint32_t second,
                    std::uint32_t count, std::uint16_t code_page);
// Copies the source into the first size bytes of the destination, zeros
// after its end; above size 1 the last byte is a zero.
void MDB_str_copy(char* destination, const char* source, std::uint32_t size);
// The text in the buffer, rewritten in place: wide text to narrow (at most
// size - 1 bytes), narrow to wide (at most size / 2 - 1 characters), both
// zero-filled and terminated.
bool MDB_convert_to_narrow(void* buffer, std::uint32_t size, std::uint16_t code_page);
int MDB_convert_to_wide(void* buffer, std::uint32_t size, std::uint16_t code_page);
// The UTF-16 unit at an index of a narrow text (0 at and beyond its end).
std::uint32_t MDB_wide_char_at(const char* text, std::uint32_t index, std::uint16_t code_page);
// Narrow text of a code page to UTF-16 code units: at most `units` - 1 and
// a terminator, a pair never split. Answers the units written.
std::uint32_t MDB_convert_to_utf16(const char* text, std::uint16_t code_page, char16_t* out,
                                   std::uint32_t units);
// Text between a code page and wide text, lenient both ways.
std::wstring MDB_narrow_to_wide(const char* text, std::uint16_t code_page);
std::string MDB_wide_to_narrow(const std::wstring& text, std::uint16_t code_page);
// Rewrites a narrow label in mixed case for the language its code page
// stands for; the text keeps its length or stays as it was.
void MDB_to_mixed_case(std::uint16_t code_page, char* text);
// Appends a blank and the direction letter of the road's label slot that
// holds the line's label (codes 1 to 12); false when nothing was appended:
// no label or road, an empty text, one of size - 3 or more, or a code
// without a letter.
bool MDB_append_road_direction(MDB_work_area_tag_type* ctx, const MDB_uline_type* line, char* text,
                               std::uint32_t size);
