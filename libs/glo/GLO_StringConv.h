#pragma once
// Conversion between the program's wide text and narrow text in a Windows code
// page. Code pages 1252, 20127, 65001, 1200/1201 and 12000/12001 are converted
// by our own tables; any other goes through iconv. Characters a code page
// lacks become its default character "?" (no best-fit mapping).

#include <string>

namespace glo {

constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageUtf16LE = 1200;
constexpr unsigned kCodePageUtf16BE = 1201;
constexpr unsigned kCodePageUtf32LE = 12000;
constexpr unsigned kCodePageUtf32BE = 12001;
constexpr unsigned kCodePageWindows1252 = 1252;
constexpr unsigned kCodePageUsAscii = 20127;

// Converts up to the first NUL. Failure (an unknown code page) raises
// win::Error_t from GLO_StringConv line 52.
std::string ToNarrowString(const std::wstring& text, unsigned codePage);

// Lenient: invalid sequences become U+FFFD; strict: they raise win::Error_t
// from GLO_StringConv line 82 (as does an unknown code page).
std::wstring ToWideString(const char* text, unsigned codePage, bool lenient = true);
std::wstring ToWideString(const std::string& text, unsigned codePage);
std::wstring ToWideString(const char* text, std::size_t length, unsigned codePage, bool lenient = true);

// True when this build can convert the code page at all.
bool IsCodePageSupported(unsigned codePage);

// UTF-8 shorthands used all over the program (file names, XML, logs).
inline std::string ToUtf8(const std::wstring& text) { return ToNarrowString(text, kCodePageUtf8); }
inline std::wstring FromUtf8(const std::string& text) { return ToWideString(text, kCodePageUtf8); }

}  // namespace glo
