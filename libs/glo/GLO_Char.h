#pragma once
// Case mapping and character classes in a locale, through ICU. Narrow text
// is read and written in the locale's ANSI code page. Failures (a locale
// that is not known, a value that is no character) raise win::Error_t.

#include <string>

#include "win/WIN_Locale.h"

namespace glo {

// Character classes, as the Windows character-type-1 bits.
enum CharType_t : unsigned {
  kCharUpper = 0x001,
  kCharLower = 0x002,
  kCharDigit = 0x004,
  kCharSpace = 0x008,
  kCharPunct = 0x010,
  kCharControl = 0x020,
  kCharBlank = 0x040,
  kCharHexDigit = 0x080,
  kCharAlpha = 0x100,
  kCharDefined = 0x200,  // a character of none of the other classes
};

// Linguistic case mapping of whole texts (the length may change: German
// sharp s upper-cases to "SS"; Turkish maps i to a dotted capital I).
std::string ToUpper(const std::string& text, unsigned locale);
std::wstring ToUpper(const std::wstring& text, unsigned locale);
std::wstring ToLower(const std::wstring& text, unsigned locale);
// In place: a character whose lower case form would change the length keeps
// its simple (one character) mapping.
void ToLower(char* first, char* last, unsigned locale);
void ToLower(wchar_t* first, wchar_t* last, unsigned locale);
// One character, without linguistic casing. A narrow character whose
// capital the code page lacks stays as it is.
char ToUpper(char c, unsigned locale);
wchar_t ToUpper(wchar_t c, unsigned locale);

unsigned GetCharType(char c, unsigned locale);
unsigned GetCharType(wchar_t c, unsigned locale);

// Any class but control.
bool IsPrintable(char c, unsigned locale = win::kLocaleUserDefault);
bool IsPrintable(wchar_t c, unsigned locale = win::kLocaleUserDefault);
// Space or blank.
bool IsSpace(wchar_t c, unsigned locale = win::kLocaleUserDefault);
bool IsDigit(wchar_t c, unsigned locale = win::kLocaleUserDefault);
bool IsAlphaNumeric(wchar_t c, unsigned locale = win::kLocaleUserDefault);
// True unless c is a digit, a letter or the apostrophe.
// The value of an ASCII hexadecimal digit, -1 for any other character.
int HexDigitValue(wchar_t c);

bool IsWordBreak(char c, unsigned locale = win::kLocaleUserDefault);
bool IsWordBreak(wchar_t c, unsigned locale = win::kLocaleUserDefault);

}  // namespace glo
