#include "xml/impl/XML_OwnValidators.h"

#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <xercesc/framework/XMLAttDefList.hpp>
#include <xercesc/util/KVStringPair.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/validators/common/Grammar.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/datatype/DateTimeDatatypeValidator.hpp>
#include <xercesc/validators/datatype/DecimalDatatypeValidator.hpp>
#include <xercesc/validators/schema/ComplexTypeInfo.hpp>
#include <xercesc/validators/schema/SchemaAttDef.hpp>
#include <xercesc/validators/schema/SchemaElementDecl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include "xml/impl/XML_Base64Check.h"

namespace xml::impl {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

[[gnu::always_inline]] inline bool IsDigit(XMLCh c) { return c >= u'0' && c <= u'9'; }

// Two digits as a number, or -1.
[[gnu::always_inline]] inline int DigitPair(const XMLCh* p) { return IsDigit(p[0]) && IsDigit(p[1]) ? (p[0] - u'0') * 10 + (p[1] - u'0') : -1; }

int DaysOf(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

namespace {

// Inlined into the check of every value, with the part through an argument:
// an optional given back was written to the stack in parts and read back
// whole, which waits for the writes to drain (most of the check's time).
[[gnu::always_inline]] inline bool ReadIntegerPart(const XMLCh* text, std::int64_t& part) {
  if (text == nullptr) return false;
  const XMLCh* p = text;
  const bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  std::int64_t whole = 0;
  int digits = 0, fraction = 0;
  for (; IsDigit(*p); ++p) {
    if (++digits > 15) return false;
    whole = whole * 10 + (*p - u'0');
  }
  if (*p == u'.')
    for (++p; IsDigit(*p); ++p) ++fraction;
  if (*p != 0 || digits + fraction == 0) return false;
  part = negative ? -whole : whole;
  return true;
}

}  // namespace

std::optional<std::int64_t> DecimalIntegerPart(const XMLCh* text) {
  std::int64_t part = 0;
  if (!ReadIntegerPart(text, part)) return std::nullopt;
  return part;
}

bool CertainlyDateTime(const XMLCh* text) {
  if (text == nullptr) return false;
  const XMLCh* p = text;
  for (int n = 0; n < 4; ++n)
    if (!IsDigit(p[n])) return false;
  const int year = (p[0] - u'0') * 1000 + (p[1] - u'0') * 100 + (p[2] - u'0') * 10 + (p[3] - u'0');
  p += 4;
  if (year < 1000 || *p++ != u'-') return false;
  const int month = DigitPair(p);
  p += 2;
  if (month < 1 || month > 12 || *p++ != u'-') return false;
  const int day = DigitPair(p);
  p += 2;
  if (day < 1 || day > DaysOf(year, month) || *p++ != u'T') return false;
  const int hour = DigitPair(p);
  p += 2;
  if (hour < 0 || hour > 23 || *p++ != u':') return false;
  const int minute = DigitPair(p);
  p += 2;
  if (minute < 0 || minute > 59 || *p++ != u':') return false;
  const int second = DigitPair(p);
  p += 2;
  if (second < 0 || second > 59) return false;
  if (*p == u'.') {
    if (!IsDigit(*++p)) return false;
    while (IsDigit(*p)) ++p;
  }
  if (*p == u'Z') return p[1] == 0;
  if (*p == u'+' || *p == u'-') {
    // Each character is read only when those before it are no terminator.
    const int hours = DigitPair(p + 1);
    if (hours < 0 || hours > 13 || p[3] != u':') return false;
    const int minutes = DigitPair(p + 4);
    return minutes >= 0 && minutes <= 59 && p[6] == 0;
  }
  return *p == 0;
}

namespace {

// The bounds a decimal type restricts its values to, each by its integer
// part: a value whose integer part lies two or more inside a bound's lies
// inside the bound whatever either fraction.
class DecimalBounds_t {
 public:
  // None when a bound is not a decimal of the usual form.
  static std::optional<DecimalBounds_t> Of(const xc::DatatypeValidator& type) {
    DecimalBounds_t bounds;
    const xc::RefHashTableOf<xc::KVStringPair>* facets = type.getFacets();
    if (facets == nullptr) return bounds;
    xc::RefHashTableOfEnumerator<xc::KVStringPair> each(const_cast<xc::RefHashTableOf<xc::KVStringPair>*>(facets),
                                                         false, xc::XMLPlatformUtils::fgMemoryManager);
    while (each.hasMoreElements()) {
      const xc::KVStringPair& facet = each.nextElement();
      const std::optional<std::int64_t> at = DecimalIntegerPart(facet.getValue());
      if (!at) return std::nullopt;
      const XMLCh* key = facet.getKey();
      if (xc::XMLString::equals(key, xc::SchemaSymbols::fgELT_MININCLUSIVE) ||
          xc::XMLString::equals(key, xc::SchemaSymbols::fgELT_MINEXCLUSIVE))
        bounds.m_low = bounds.m_low ? std::max(*bounds.m_low, *at) : *at;
      else if (xc::XMLString::equals(key, xc::SchemaSymbols::fgELT_MAXINCLUSIVE) ||
               xc::XMLString::equals(key, xc::SchemaSymbols::fgELT_MAXEXCLUSIVE))
        bounds.m_high = bounds.m_high ? std::min(*bounds.m_high, *at) : *at;
      else
        return std::nullopt;
    }
    bounds.Settle();
    return bounds;
  }
  bool CertainlyWithin(const XMLCh* text) const {
    std::int64_t at = 0;
    return ReadIntegerPart(text, at) && at >= m_lowest && at <= m_highest;
  }

 private:
  // The integer parts certainly inside, worked out once from the bounds.
  void Settle() {
    m_lowest = m_low ? *m_low + 2 : std::numeric_limits<std::int64_t>::min();
    m_highest = m_high ? *m_high - 2 : std::numeric_limits<std::int64_t>::max();
  }

  std::optional<std::int64_t> m_low, m_high;
  std::int64_t m_lowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t m_highest = std::numeric_limits<std::int64_t>::max();
};

// One of the library's validators, made as the one it stands for was (the
// same base and facets), that takes at once a value its check finds
// certainly valid and leaves any other to the library's own check.
template <class Library_t, class Check_t>
class Own_t : public Library_t {
 public:
  template <class... Made_t>
  Own_t(xc::DatatypeValidator& original, Check_t check, Made_t&&... made)
      : Library_t(std::forward<Made_t>(made)..., xc::XMLPlatformUtils::fgMemoryManager),
        m_original(original),
        m_check(std::move(check)) {
    this->setTypeName(original.getTypeLocalName(), original.getTypeUri());
    if (original.getAnonymous()) this->setAnonymous();
  }
  // A document's xsi:type naming the type this stands for names this type.
  bool isSubstitutableBy(const xc::DatatypeValidator* const toCheck) override {
    return toCheck == this || m_original.isSubstitutableBy(toCheck);
  }

 protected:
  void checkContent(const XMLCh* const content, xc::ValidationContext* const context, bool asBase,
                    xc::MemoryManager* const manager) override {
    if (!asBase && m_check(content)) return;
    Library_t::checkContent(content, context, asBase, manager);
  }

 private:
  xc::DatatypeValidator& m_original;
  Check_t m_check;
};

struct DecimalCheck_t {
  DecimalBounds_t bounds;
  bool operator()(const XMLCh* text) const { return bounds.CertainlyWithin(text); }
};
struct DateTimeCheck_t {
  bool operator()(const XMLCh* text) const { return CertainlyDateTime(text); }
};
using OwnDecimal_t = Own_t<xc::DecimalDatatypeValidator, DecimalCheck_t>;
using OwnDateTime_t = Own_t<xc::DateTimeDatatypeValidator, DateTimeCheck_t>;

// A copy of a facet table, which a new validator adopts.
xc::RefHashTableOf<xc::KVStringPair>* FacetsCopy(const xc::RefHashTableOf<xc::KVStringPair>& facets) {
  xc::MemoryManager* const memory = xc::XMLPlatformUtils::fgMemoryManager;
  auto* copy = new (memory) xc::RefHashTableOf<xc::KVStringPair>(29, true, memory);
  xc::RefHashTableOfEnumerator<xc::KVStringPair> each(const_cast<xc::RefHashTableOf<xc::KVStringPair>*>(&facets),
                                                       false, memory);
  while (each.hasMoreElements()) {
    const xc::KVStringPair& facet = each.nextElement();
    auto* pair = new (memory) xc::KVStringPair(facet.getKey(), facet.getValue(), memory);
    copy->put(const_cast<XMLCh*>(pair->getKey()), pair);
  }
  return copy;
}

// The validator that stands for one of the library's, made once for the
// process (the grammars that use it are); the original where none does.
class Replacements_t {
 public:
  xc::DatatypeValidator* For(xc::DatatypeValidator* original) {
    if (original == nullptr) return original;
    std::lock_guard<std::mutex> hold(m_lock);
    const auto made = m_made.find(original);
    if (made != m_made.end()) return made->second;
    xc::DatatypeValidator* const own = Make(*original);
    m_made.emplace(original, own);
    if (own != original) m_made.emplace(own, own);
    return own;
  }

 private:
  xc::DatatypeValidator* Make(xc::DatatypeValidator& original) {
    auto* registry = xc::DatatypeValidatorFactory::getBuiltInRegistry();
    xc::DatatypeValidator* const base64 = registry->get(xc::SchemaSymbols::fgDT_BASE64BINARY);
    xc::DatatypeValidator* const decimal = registry->get(xc::SchemaSymbols::fgDT_DECIMAL);
    xc::DatatypeValidator* const dateTime = registry->get(xc::SchemaSymbols::fgDT_DATETIME);
    if (&original == base64) return OwnBase64Validator(base64);
    if (&original == dateTime) return new OwnDateTime_t(original, DateTimeCheck_t());
    if (&original == decimal) return new OwnDecimal_t(original, DecimalCheck_t());
    // A restriction of the built-in decimal by bounds alone (no pattern,
    // enumeration or digits: a facet table of bounds, which Of checks).
    if (original.getType() != xc::DatatypeValidator::Decimal || original.getBaseValidator() != decimal ||
        original.getFacets() == nullptr || original.getEnumString() != nullptr)
      return &original;
    const std::optional<DecimalBounds_t> bounds = DecimalBounds_t::Of(original);
    if (!bounds) return &original;
    return new OwnDecimal_t(original, DecimalCheck_t{*bounds}, original.getBaseValidator(),
                            FacetsCopy(*original.getFacets()), nullptr, original.getFinalSet());
  }

  std::mutex m_lock;
  std::map<const xc::DatatypeValidator*, xc::DatatypeValidator*> m_made;
};

Replacements_t& Replacements() {
  static auto* const replacements = new Replacements_t;
  return *replacements;
}

}  // namespace

xc::DatatypeValidator* OwnValidatorFor(xc::DatatypeValidator* original) {
  if (xc::DatatypeValidatorFactory::getBuiltInRegistry() == nullptr) return original;
  return Replacements().For(original);
}

void UseOwnValidators(xc::XMLGrammarPool& pool) {
  const auto replace = [](auto& holder) {
    xc::DatatypeValidator* const original = holder.getDatatypeValidator();
    xc::DatatypeValidator* const own = OwnValidatorFor(original);
    if (own != original) holder.setDatatypeValidator(own);
  };
  xc::RefHashTableOfEnumerator<xc::Grammar> grammars = pool.getGrammarEnumerator();
  while (grammars.hasMoreElements()) {
    xc::Grammar& grammar = grammars.nextElement();
    if (grammar.getGrammarType() != xc::Grammar::SchemaGrammarType) continue;
    auto& schema = static_cast<xc::SchemaGrammar&>(grammar);
    xc::RefHash3KeysIdPoolEnumerator<xc::SchemaElementDecl> elements = schema.getElemEnumerator();
    while (elements.hasMoreElements()) replace(elements.nextElement());
    xc::RefHashTableOf<xc::ComplexTypeInfo>* types = schema.getComplexTypeRegistry();
    if (types == nullptr) continue;
    xc::RefHashTableOfEnumerator<xc::ComplexTypeInfo> each(types, false, xc::XMLPlatformUtils::fgMemoryManager);
    while (each.hasMoreElements()) {
      xc::ComplexTypeInfo& type = each.nextElement();
      replace(type);
      if (!type.hasAttDefs()) continue;
      xc::XMLAttDefList& attributes = type.getAttDefList();
      for (XMLSize_t n = 0; n < attributes.getAttDefCount(); ++n)
        replace(static_cast<xc::SchemaAttDef&>(attributes.getAttDef(n)));
    }
  }
}

}  // namespace xml::impl
