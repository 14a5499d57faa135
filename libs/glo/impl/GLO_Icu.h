#pragma once
// The bridge between the program's wide text (UTF-32 wchar_t on Linux) and
// ICU's UTF-16, and the collators of the no-case comparisons.

#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <string>
#include <string_view>

namespace glo::impl {

// Values that are no Unicode scalar value become U+FFFD.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(const UChar* text, int32_t length);
inline std::wstring FromUtf16(const std::u16string& text) {
  return FromUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// A collator of the locale that ignores case (secondary strength), kept per
// thread for the thread's life; null when ICU has no locale for the LCID.
const UCollator* GetNoCaseCollator(unsigned locale);

}  // namespace glo::impl
