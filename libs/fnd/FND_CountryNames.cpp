/*
 * Keeps one process-wide table that callers share and may change by reference.
 */
#include "fnd/FND_CountryNames.h"

namespace fnd {

std::map<std::wstring, std::string>& GetCountryNameTable() {
  static std::map<std::wstring, std::string> table;
  return table;
}

}  // namespace fnd
