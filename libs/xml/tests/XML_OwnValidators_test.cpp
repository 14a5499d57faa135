/*
 * Holds the project's own checks for decimal and dateTime against the Xerces validators they stand
 * for. Generators build fixed, random and mangled texts; each text goes through Verdict twice,
 * once with the library's validator and once with the one OwnValidatorFor returns for it, and the
 * two outcomes must match to the message. The quick tests behind those checks, CertainlyDateTime
 * and DecimalIntegerPart, are also called directly, to show that they accept only what the library
 * accepts. The Xerces calls need the platform guard that the first test holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/util/KVStringPair.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/RefHashTableOf.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/datatype/DecimalDatatypeValidator.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include "xml/XML_Parser.h"
#include "xml/impl/XML_OwnValidators.h"

namespace {

namespace xc = XERCES_CPP_NAMESPACE;

// The pointer borrows the string's own buffer, so it is good only while that string lives
// unchanged.
const XMLCh* X(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

// What a validator makes of a text: nothing when it takes it, else the
// message of what it throws.
std::u16string Verdict(xc::DatatypeValidator& validator, const std::u16string& text) {
  // The prefix keeps a refusal distinct from acceptance even if the library's message were empty.
  // Only the library's own exceptions count as a refusal; others escape and fail the test.
  try {
    validator.validate(X(text), nullptr, xc::XMLPlatformUtils::fgMemoryManager);
    return u"";
  } catch (const xc::XMLException& e) {
    return u"refused: " + std::u16string(reinterpret_cast<const char16_t*>(e.getMessage()));
  }
}

// The registry owns the validator, so callers must not delete it. A name it does not hold gives
// null, which the test asserts against before use.
xc::DatatypeValidator* BuiltIn(const XMLCh* name) {
  return xc::DatatypeValidatorFactory::getBuiltInRegistry()->get(name);
}

// A restriction of decimal by two bounds, as a schema's simple type states it.
xc::DatatypeValidator* Restricted(const char16_t* low, const XMLCh* lowKind, const char16_t* high,
                                  const XMLCh* highKind) {
  // The facets and the type are allocated through the library's memory manager, as the library
  // releases such objects through it. The true passed to the table makes it own its pairs.
  xc::MemoryManager* const memory = xc::XMLPlatformUtils::fgMemoryManager;
  auto* facets = new (memory) xc::RefHashTableOf<xc::KVStringPair>(29, true, memory);
  for (const auto& [kind, value] : {std::pair{lowKind, low}, std::pair{highKind, high}}) {
    auto* pair = new (memory) xc::KVStringPair(kind, reinterpret_cast<const XMLCh*>(value), memory);
    // The key is the pair's own copy, so it lives as long as the entry. The two kinds must differ,
    // since a second put under the same key would replace the first bound.
    facets->put(const_cast<XMLCh*>(pair->getKey()), pair);
  }
  // Basing the type on the built-in decimal gives it a base validator, by which the test later
  // tells restricted types from built-in ones.
  auto* type = new (memory) xc::DecimalDatatypeValidator(BuiltIn(xc::SchemaSymbols::fgDT_DECIMAL), facets, nullptr, 0, memory);
  type->setTypeName(u"boundedType", u"urn:test:bounds");
  // Kept for the process, as a grammar's types are: the check standing for
  // it refers to it.
  static auto* const kept = new std::vector<xc::DatatypeValidator*>;
  // The vector is reached through a static pointer and never destroyed, so no validator is deleted
  // at exit, after the platform guard has gone.
  kept->push_back(type);
  return type;
}

// Keeps the low byte of each unit, which is exact for ASCII; u0661 would show as "a". Used for
// failure messages only, never for a comparison.
std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Decimals of every shape: signs, leading zeros, points with and without
// digits, long digit runs, values at and about the bounds of the GPX types,
// and the same mangled by a character put in, taken out or doubled.
std::vector<std::u16string> Decimals(std::mt19937& random) {
  std::vector<std::u16string> texts = {u"",        u".",       u"+",        u"-",        u"+.",      u"0",
                                       u"-0",      u"+0.0",    u"5.",       u".5",       u"-.5",     u"00090",
                                       u"90",      u"90.0",    u"90.00000000000000000001", u"89.99999999999",
                                       u"-90",     u"-90.000", u"-90.0000001", u"88.5",  u"-88.5",   u"180",
                                       u"180.0",   u"179.9999999", u"-180",  u"-180.0",  u"-180.01", u"178.2",
                                       u"-178.2",  u"360",     u"359.99",   u"358.1",    u"1.5",     u"2.0",
                                       u"0.0000001", u"-0.0",  u"1e5",      u"1.2.3",    u" 1",      u"1 ",
                                       u"\u0661",  u"12345678901234567", u"123456789012345", u"1234567890123456.5"};
  const auto digits = [&](int count) {
    std::u16string run;
    for (int n = 0; n < count; ++n) run += static_cast<char16_t>(u'0' + random() % 10);
    return run;
  };
  for (int n = 0; n < 6000; ++n) {
    // Two of the four characters are spaces and become no sign at all, so about half of the texts
    // are unsigned.
    std::u16string text = std::u16string(1, u"  +-"[random() % 4]);
    if (text == u" ") text.clear();
    // One text in four gets up to 18 digits, which passes the 15 that DecimalIntegerPart takes;
    // the others get at most 3, which keeps many near the bounds of 90, 180 and 360. Zero digits
    // are possible on either side of the point, so "." and "-" turn up as well.
    text += digits(random() % 4 == 0 ? static_cast<int>(random() % 19) : static_cast<int>(random() % 4));
    if (random() % 3 != 0) text += u"." + digits(static_cast<int>(random() % 12));
    texts.push_back(text);
  }
  const std::u16string mangles = u" .+-eE0123456789aZ\t";
  // The count is fixed before the loop because each pass appends; sources are drawn only from the
  // texts present at the start, and the list ends up twice as long.
  for (std::size_t n = 0, count = texts.size(); n < count; ++n) {
    std::u16string text = texts[random() % count];
    // The position may be one past the end, which is valid for the insertion but not for the other
    // two changes; those are guarded and then leave the text as it was.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 3) {
      case 0:
        text.insert(at, 1, mangles[random() % mangles.size()]);
        break;
      case 1:
        if (at < text.size()) text.erase(at, 1);
        break;
      default:
        if (at < text.size()) text.insert(at, 1, text[at]);
    }
    texts.push_back(text);
  }
  return texts;
}

// Gives the last two decimal digits of a value that is not negative: Two(7) is "07". A year is
// written in halves, 2007 as Two(20) and Two(7).
std::u16string Two(int value) {
  return std::u16string{static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

// Dates and times of fields in and just past their ranges (every month's
// last days in leap years and others, hour 24, a second of 60, offsets
// about 14 hours), with and without fractions and zones, then mangled.
std::vector<std::u16string> DateTimes(std::mt19937& random) {
  std::vector<std::u16string> texts = {u"2007-05-12T07:14:33Z",      u"2007-05-12T07:14:33.125Z",
                                       u"2007-05-12T07:14:33+02:00", u"2007-05-12T07:14:33-05:30",
                                       u"2007-05-12T07:14:33",       u"2000-02-29T00:00:00Z",
                                       u"1900-02-29T00:00:00Z",      u"2100-02-29T00:00:00Z",
                                       u"2004-02-29T23:59:59Z",      u"2007-04-31T12:00:00Z",
                                       u"2007-05-12T24:00:00Z",      u"2007-05-12T23:59:60Z",
                                       u"2007-05-12T07:14:33+14:00", u"2007-05-12T07:14:33+13:59",
                                       u"2007-05-12T07:14:33-14:01", u"0000-01-01T00:00:00Z",
                                       u"0999-01-01T00:00:00Z",      u"1000-01-01T00:00:00Z",
                                       u"-2007-05-12T07:14:33Z",     u"12007-05-12T07:14:33Z",
                                       u"2007-05-12T07:14:33.Z",     u"2007-05-12 07:14:33Z",
                                       u"2007-05-12T07:14:33z",      u"2007-5-12T07:14:33Z",
                                       u"2007-05-12T07:14:33+0200",  u"2007-05-12T07:14Z"};
  // Both ends are included: pick(0, 13) can give the months 0 and 13, each just outside the valid
  // range.
  const auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  for (int n = 0; n < 6000; ++n) {
    const int year = random() % 8 == 0 ? pick(0, 1100) : pick(1890, 2110);
    // The day is drawn from 26 to 32 and, half the time, lowered by 25 to 1 to 7, so that month
    // ends and impossible days come up far more often than in an even spread.
    std::u16string text = Two(year / 100) + Two(year % 100) + u"-" + Two(pick(0, 13)) + u"-" + Two(pick(26, 32) - (random() % 2) * 25) +
                          u"T" + Two(random() % 10 == 0 ? pick(23, 25) : pick(0, 23)) + u":" + Two(pick(0, 60)) +
                          u":" + Two(random() % 10 == 0 ? pick(58, 61) : pick(0, 59));
    if (random() % 3 == 0) {
      text += u".";
      // The count may be 0, which leaves a bare point after the seconds.
      for (int d = pick(0, 4); d > 0; --d) text += static_cast<char16_t>(u'0' + random() % 10);
    }
    // A quarter of the texts end in Z, a quarter carry an offset and half have no zone. Offset
    // hours run to 15, past the limit of 14.
    switch (random() % 4) {
      case 0:
        text += u"Z";
        break;
      case 1:
        text += (random() % 2 ? u"+" : u"-") + Two(pick(0, 15)) + u":" + Two(random() % 6 == 0 ? pick(55, 61) : pick(0, 59));
        break;
      default:
        break;
    }
    texts.push_back(text);
  }
  const std::u16string mangles = u" :-+.TZ0123456789";
  for (std::size_t n = 0, count = texts.size(); n < count; ++n) {
    std::u16string text = texts[random() % count];
    const std::size_t at = random() % (text.size() + 1);
    if (random() % 2 == 0) text.insert(at, 1, mangles[random() % mangles.size()]);
    else if (at < text.size()) text.erase(at, 1);
    texts.push_back(text);
  }
  return texts;
}

// The checks that stand for the library's validators decide every text as
// the library's own do, to the message: what they take at once, the library
// takes too, and the rest they leave to it. The usual forms a track writes
// are among those taken at once.
TEST(OwnValidators, DecideEveryDecimalAndDateTimeAsTheLibraryDoes) {
  // Must precede the table of types, whose BuiltIn calls read the library's registry, and stays in
  // force until the last validator has been used.
  const xml::PlatformGuard_t guard;
  // The fixed seed gives the same random sequence on each run, so a failing text can be met again.
  std::mt19937 random(242);
  struct Type_t {
    const char* name;
    xc::DatatypeValidator* library;
    std::vector<std::u16string> texts;
    std::vector<std::u16string> usual;
  };
  const XMLCh* const minIn = xc::SchemaSymbols::fgELT_MININCLUSIVE;
  const XMLCh* const maxIn = xc::SchemaSymbols::fgELT_MAXINCLUSIVE;
  const XMLCh* const maxEx = xc::SchemaSymbols::fgELT_MAXEXCLUSIVE;
  // The bounds differ in kind on purpose: latitude takes 90.0 itself, while longitude refuses
  // 180.0 and takes 179.9999999.
  std::vector<Type_t> types = {
      {"decimal", BuiltIn(xc::SchemaSymbols::fgDT_DECIMAL), Decimals(random), {u"123.456", u"-0.5", u"7"}},
      {"latitude", Restricted(u"-90.0", minIn, u"90.0", maxIn), Decimals(random), {u"47.644548", u"-33.9"}},
      {"longitude", Restricted(u"-180.0", minIn, u"180.0", maxEx), Decimals(random), {u"-122.326897", u"151.2"}},
      {"degrees", Restricted(u"0.0", minIn, u"360.0", maxEx), Decimals(random), {u"12.5", u"357.9"}},
      {"dateTime", BuiltIn(xc::SchemaSymbols::fgDT_DATETIME), DateTimes(random),
       {u"2007-05-12T07:14:33Z", u"2009-10-17T18:37:26.125Z", u"2009-10-17T18:37:26+02:00"}},
  };
  for (Type_t& type : types) {
    SCOPED_TRACE(type.name);
    ASSERT_NE(type.library, nullptr);
    xc::DatatypeValidator* const own = xml::impl::OwnValidatorFor(type.library);
    ASSERT_NE(own, type.library) << "no check of our own stands for it";
    EXPECT_EQ(xml::impl::OwnValidatorFor(own), own);
    EXPECT_EQ(own->getType(), type.library->getType());
    EXPECT_TRUE(xc::XMLString::equals(own->getTypeLocalName(), type.library->getTypeLocalName()));
    EXPECT_TRUE(xc::XMLString::equals(own->getTypeUri(), type.library->getTypeUri()));
    EXPECT_TRUE(own->isSubstitutableBy(type.library));
    // Mixes the fixed, random and mangled texts, so an answer that depended on the text checked
    // before would be likely to show.
    std::shuffle(type.texts.begin(), type.texts.end(), random);
    std::size_t taken = 0, refused = 0;
    for (const std::u16string& text : type.texts) {
      const std::u16string library = Verdict(*type.library, text);
      EXPECT_EQ(Verdict(*own, text), library) << '"' << Utf8(text) << '"';
      refused += library.empty() ? 0 : 1;
      // Of the built-in types, what is taken at once is what the library takes.
      const bool builtIn = type.library->getBaseValidator() == nullptr;
      const bool atOnce = type.library->getType() == xc::DatatypeValidator::DateTime
                              ? xml::impl::CertainlyDateTime(X(text))
                              : xml::impl::DecimalIntegerPart(X(text)).has_value();
      // Restricted types are left out because their bounds still have to be applied: 91.5 has the
      // integer part 91, yet latitude refuses it.
      if (atOnce && builtIn) {
        EXPECT_EQ(library, u"") << "taken at once, refused by the library: \"" << Utf8(text) << '"';
        ++taken;
      }
    }
    for (const std::u16string& text : type.usual) {
      EXPECT_EQ(Verdict(*own, text), u"") << Utf8(text);
      if (type.library->getType() == xc::DatatypeValidator::DateTime) {
        EXPECT_TRUE(xml::impl::CertainlyDateTime(X(text))) << Utf8(text);
      } else {
        EXPECT_TRUE(xml::impl::DecimalIntegerPart(X(text)).has_value()) << Utf8(text);
      }
    }
    // Both kinds of answer are well represented.
    EXPECT_GT(refused, type.texts.size() / 10) << "of " << type.texts.size();
    // With refusals between a tenth and nine tenths of the texts, the comparison cannot pass
    // merely because the generators made nearly all texts good or nearly all bad.
    EXPECT_LT(refused, type.texts.size() * 9 / 10) << "of " << type.texts.size();
    // The count of texts taken at once is kept for built-in types alone and stays 0 for the
    // others.
    if (type.library->getBaseValidator() == nullptr) {
      EXPECT_GT(taken, type.texts.size() / 10);
    }
  }
}

// The integer part of the usual forms, and nothing for any other.
TEST(OwnValidators, TheIntegerPartOfADecimal) {
  // The fraction is cut toward zero, so -122.3 gives -122, and -.5 gives 0 just as .5 would: the
  // part alone does not tell the side of zero. Fifteen digits are taken and sixteen are not,
  // although 1234567890123456 is a valid decimal, so an empty result means undecided, not invalid.
  const struct {
    std::u16string text;
    std::optional<std::int64_t> part;
  } cases[] = {{u"47.644548", 47},     {u"-122.3", -122},  {u"+5", 5},          {u"-.5", 0},
               {u"5.", 5},             {u"007", 7},        {u"-0", 0},          {u"123456789012345.9", 123456789012345},
               {u"1234567890123456", std::nullopt},        {u"", std::nullopt}, {u".", std::nullopt},
               {u"-", std::nullopt},   {u"1e3", std::nullopt}, {u" 1", std::nullopt}, {u"1.2.3", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(xml::impl::DecimalIntegerPart(X(c.text)), c.part) << Utf8(c.text);
}

}  // namespace
