#pragma once
// The schema checks of the values a track holds on every point, decided
// here where the answer is plain. The library parses every decimal into a
// number of its own and every dateTime into a calendar object, each made
// and freed on the heap, which in a track of a million points is a good
// part of its parse. A value of the usual form (digits with a point and a
// sign; a date and time with seconds, their fraction and a zone) that
// certainly lies within its type's bounds is taken here; any other still
// goes to the library's own check, which then refuses or takes it as it
// always has, with the same message.
//
// UseOwnValidators puts these checks, and the base64 one of
// XML_Base64Check.h, in the place of the library's validators for every
// element, simple content and attribute of the pool's schema grammars
// typed decimal, dateTime or base64Binary, or a decimal restricted by
// bounds alone. Before the pool is locked: the grammars change.

#include <cstdint>
#include <optional>

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/util/XercesDefs.hpp>

namespace xml::impl {

// The integer part of a decimal of the usual form ([+-]? digits, a point
// and digits, a digit at least; at most 15 digits before the point), or
// nothing for any other text.
std::optional<std::int64_t> DecimalIntegerPart(const XMLCh* text);

// True when the text is certainly an XML Schema dateTime the library takes:
// YYYY-MM-DDThh:mm:ss of a year 1000 to 9999 and a day of its month, an
// optional fraction of a second, and Z or an offset below 14 hours or none.
bool CertainlyDateTime(const XMLCh* text);

void UseOwnValidators(XERCES_CPP_NAMESPACE::XMLGrammarPool& pool);

// The validator that stands for the library's one, made once for the
// process; the one given where none does.
XERCES_CPP_NAMESPACE::DatatypeValidator* OwnValidatorFor(XERCES_CPP_NAMESPACE::DatatypeValidator* original);

}  // namespace xml::impl
