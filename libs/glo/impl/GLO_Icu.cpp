/*
 * Converts between UTF-32 wide text and UTF-16, and opens and keeps the collators for comparisons.
 * Both conversions replace what is no valid character instead of reporting it.
 */
#include "glo/impl/GLO_Icu.h"

#include <unicode/utf16.h>

#include <map>
#include <memory>

#include "win/WIN_Locale.h"

namespace glo::impl {

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    auto c = static_cast<char32_t>(w);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // U+1F600 becomes the pair D83D DE00, so the result can outgrow the reserved size.
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::wstring FromUtf16(const UChar* text, int32_t length) {
  std::wstring out;
  out.reserve(static_cast<std::size_t>(length));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves i past one or two units; a surrogate without its partner comes back as itself and is
    // replaced below.
    U16_NEXT(text, i, length, c);
    out += static_cast<wchar_t>(U_IS_SURROGATE(c) ? 0xFFFD : c);
  }
  return out;
}

const UCollator* GetNoCaseCollator(unsigned locale) {
  struct Close_t {
    void operator()(UCollator* c) const { ucol_close(c); }
  };
  // A collator is opened once per thread and locale: opening one costs far
  // more than a comparison.
  thread_local std::map<unsigned, std::unique_ptr<UCollator, Close_t>> collators;
  // Resolved before the lookup, so that these three values share the entry of the user's own
  // locale.
  if (locale == win::kLocaleNeutral || locale == win::kLocaleUserDefault || locale == win::kLocaleSystemDefault)
    locale = win::GetUserLocale();
  auto found = collators.find(locale);
  if (found != collators.end()) return found->second.get();
  std::string name;
  if (!win::FindIcuLocaleName(locale, name)) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UCollator, Close_t> collator(ucol_open(name.c_str(), &err));
  if (U_FAILURE(err)) return nullptr;
  ucol_setStrength(collator.get(), UCOL_SECONDARY);
  // The map stays the owner: callers must not close the pointer, nor use it after this thread
  // ends.
  return collators.emplace(locale, std::move(collator)).first->second.get();
}

}  // namespace glo::impl
