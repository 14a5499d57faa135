#include "VD_CompareItemNames.h"

#include <cstdint>

namespace vd {

bool ReadItemNumber(const std::wstring& name, int& value) {
  // A stream read skips blanks and takes a sign, and the value's digits
  // must then be the whole name: what remains is a run of digits without
  // a leading zero (other than "0" itself) that fits the type. Read here
  // directly: the lists compare names a hundred thousand times a sort.
  if (name.empty() || name.size() > 10) return false;
  if (name[0] == L'0' && name.size() > 1) return false;
  std::int64_t number = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return false;
    number = number * 10 + (c - L'0');
  }
  if (number > INT32_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

int CompareItemNames(const vdb::Name_t& a, const vdb::Name_t& b) {
  int numberA = 0;
  int numberB = 0;
  if (ReadItemNumber(a.GetText(), numberA) && ReadItemNumber(b.GetText(), numberB)) {
    return numberA < numberB ? -1 : numberB < numberA ? 1 : 0;
  }
  const int order = a.GetKey().compare(b.GetKey());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace vd
