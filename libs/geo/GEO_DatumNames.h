#pragma once
// Datum names: the stored English names that turn the text values of older
// settings back into identifiers, and the display texts (string resources)
// that every list and status text shows.

#include <string>

#include "geo/GEO_Datum.h"
#include "glo/GLO_Exception.h"

namespace geo {

// A datum name or identifier without an entry. No message, no name: like
// every exception it records where it was thrown.
class DatumNameNotFound_t : public glo::OutOfRange_t {
 public:
  DatumNameNotFound_t(const char* sourceFile, unsigned line) : glo::OutOfRange_t(sourceFile, line) {}
};

// The identifier whose stored name equals name exactly (case, blanks and all);
// DatumNameNotFound_t otherwise.
Datums_t GetDatumFromName(const std::wstring& name);

// The display text of an identifier 0 to 129; DatumNameNotFound_t otherwise.
std::wstring GetDatumName(Datums_t id);

}  // namespace geo
