/*
 * Compares two wide texts by converting both to UTF-16 and handing them to the ICU collator found
 * for the locale.
 */
#include "glo/GLO_NoCase.h"

#include "glo/impl/GLO_Icu.h"
#include "win/WIN_Error.h"

namespace glo {

int CompareNoCase(unsigned locale, std::wstring_view a, std::wstring_view b, const char* sourceFile,
                  unsigned line) {
  const UCollator* collator = impl::GetNoCaseCollator(locale);
  // The error names the caller's location, not this one.
  if (!collator) throw win::Error_t(sourceFile, line, win::kErrorInvalidParameter);
  const std::u16string ua = impl::ToUtf16(a);
  const std::u16string ub = impl::ToUtf16(b);
  return ucol_strcoll(collator, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                      static_cast<int32_t>(ub.size()));
}

}  // namespace glo
