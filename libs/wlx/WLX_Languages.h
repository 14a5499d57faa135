#pragma once
// The 25 web-link language codes: which one is the user's, and how a code is
// shown by name. A localized token picks its entry by the user's code (see
// WLX_WebLinkFile.h).

#include <cstdint>
#include <string>

namespace wlx {

// The code that stands for a Windows language identifier (all 16 bits
// compared); "ENU" for one the table does not hold.
std::wstring GetLanguageCode(std::uint16_t languageId);
// The code of the registered resource module's language.
std::wstring GetUserLanguageCode();
// The display name of a code (strings 10813 to 10836 and 10838); string 10837
// "Unknown Language" for any other text, also a code in other letter cases.
std::wstring GetLanguageName(const std::wstring& code);

}  // namespace wlx
