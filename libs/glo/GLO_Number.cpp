#include "glo/GLO_Number.h"

#include <cstdint>
#include <limits>
#include <sstream>

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"

namespace glo {

double ParseNumber(const std::wstring& text) {
  if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    std::uint64_t value = 0;
    std::size_t i = 2;
    for (; i < text.size(); ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) break;
      if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) throw BadNumberFormat_t(__FILE__, __LINE__, text);
      value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (i == 2) throw BadNumberFormat_t(__FILE__, __LINE__, text);
    return static_cast<double>(value);
  }
  std::wistringstream in(text);
  double value = 0;
  in >> value;
  if (in.fail()) throw BadNumberFormat_t(__FILE__, __LINE__, text);
  return value;
}

}  // namespace glo
