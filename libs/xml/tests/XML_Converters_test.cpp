// The simple-type converters and the value holder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "glo/GLO_StringConv.h"
#include "xml/XML_Element.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Writer.h"
#include "xml/impl/XML_Base64Check.h"
#include "xml/impl/XML_Text.h"

namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// Pins how the converters of the xml namespace turn schema text into C++ values and back. The
// first tests call the static FromString and ToString directly; the later ones go through
// SchemaBuiltIn_t, which runs a converter on a DOM element or attribute, or writes a value into
// one. Base64 gets the most care because it has several entry points, for wide text, UTF-16 units,
// pieces and document nodes, and the tests hold them to the same bytes and the same refusals. The
// last test sets the project's own length check against Xerces. The tests share helpers but no
// state.
TEST(Converters, BooleanIsTrueOnlyForTrueAndOne) {
  const struct {
    const wchar_t* text;
    bool value;
  } cases[] = {{L"true", true},  {L"1", true},    {L"True", false}, {L"TRUE", false},
               {L"yes", false},  {L"0", false},   {L"false", false}, {L"", false},
               {L" true", false}};
  for (const auto& c : cases) EXPECT_EQ(xml::booleanConverter_t::FromString(c.text), c.value) << c.text;
  EXPECT_EQ(xml::booleanConverter_t::ToString(true), L"true");
  EXPECT_EQ(xml::booleanConverter_t::ToString(false), L"false");
}

// Reading skips leading blanks and stops at the first character that is no digit, so "12abc" gives
// 12, and text without a number gives 0 instead of an error. Each row goes through five
// converters, so its value has to fit the narrowest of them, the unsigned byte.
TEST(Converters, IntegersReadTheLeadingNumber) {
  const struct {
    const wchar_t* text;
    long long value;
  } cases[] = {{L"007", 7}, {L"12abc", 12}, {L"abc", 0}, {L"", 0}, {L"  42", 42}, {L"+9", 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(xml::integerConverter_t::FromString(c.text), c.value) << c.text;
    EXPECT_EQ(xml::unsignedIntConverter_t::FromString(c.text), c.value) << c.text;
    EXPECT_EQ(xml::positiveIntegerConverter_t::FromString(c.text), c.value) << c.text;
    EXPECT_EQ(xml::unsignedShortConverter_t::FromString(c.text), c.value) << c.text;
    EXPECT_EQ(xml::unsignedByteConverter_t::FromString(c.text), c.value) << c.text;
  }
  // From here on come the limits themselves, which must still be accepted; the values just past
  // several of them are refused in the next test.
  EXPECT_EQ(xml::integerConverter_t::FromString(L"-2147483648"), INT32_MIN);
  EXPECT_EQ(xml::unsignedIntConverter_t::FromString(L"4294967295"), UINT32_MAX);
  EXPECT_EQ(xml::unsignedShortConverter_t::FromString(L"65535"), 65535);
  EXPECT_EQ(xml::unsignedByteConverter_t::FromString(L"255"), 255);
  EXPECT_EQ(xml::positiveIntegerConverter_t::FromString(L"0"), 0u);
}

// A number that is there but does not fit must throw, unlike text without a number. Plain
// narrowing would hide the error: 300 would become 44 in a byte, 65536 would become 0 in a short
// and -1 would become 255.
TEST(Converters, NumbersOutsideTheTypeAreRefused) {
  EXPECT_THROW(xml::unsignedByteConverter_t::FromString(L"300"), xml::ParseException_t);
  EXPECT_THROW(xml::unsignedByteConverter_t::FromString(L"-1"), xml::ParseException_t);
  EXPECT_THROW(xml::unsignedShortConverter_t::FromString(L"65536"), xml::ParseException_t);
  EXPECT_THROW(xml::unsignedIntConverter_t::FromString(L"4294967296"), xml::ParseException_t);
  EXPECT_THROW(xml::unsignedIntConverter_t::FromString(L"-1"), xml::ParseException_t);
  EXPECT_THROW(xml::integerConverter_t::FromString(L"2147483648"), xml::ParseException_t);
  // Too large even for 64 bits, so the overflow has to be noticed while the digits are read, not
  // only when the result is narrowed.
  EXPECT_THROW(xml::integerConverter_t::FromString(L"99999999999999999999999"), xml::ParseException_t);
  // The largest double is about 1.8e308; the result must be an exception, not infinity.
  EXPECT_THROW(xml::decimalConverter_t::FromString(L"1e999"), xml::ParseException_t);
}

TEST(Converters, IntegersWrittenAsPlainDigits) {
  EXPECT_EQ(xml::integerConverter_t::ToString(-1234567), L"-1234567");
  // Above INT32_MAX: passed through a signed 32-bit integer it would come out as -294967296.
  EXPECT_EQ(xml::unsignedIntConverter_t::ToString(4000000000u), L"4000000000");
  EXPECT_EQ(xml::unsignedShortConverter_t::ToString(65535), L"65535");
  // The byte type is a character type in C++, so it has to be widened before formatting; otherwise
  // the character with code 7 would be written, not the digit.
  EXPECT_EQ(xml::unsignedByteConverter_t::ToString(7), L"7");
}

// The notation is fixed, without an exponent, and padded with zeros. A value below half of the
// last decimal is lost in writing: 1e-8 becomes 0.0000000 and would read back as zero.
TEST(Converters, DecimalsWrittenWithSevenDecimals) {
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {{1.5, L"1.5000000"},
               {0.1, L"0.1000000"},
               {12345678.9, L"12345678.9000000"},
               {-2.25, L"-2.2500000"},
               {0.0, L"0.0000000"},
               {1e-8, L"0.0000000"}};
  for (const auto& c : cases) EXPECT_EQ(xml::decimalConverter_t::ToString(c.value), c.text);
  // Compared exactly on purpose: the text has to give the very double that the compiler gives the
  // same literal.
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"47.6062095"), 47.6062095);
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"-122.5x"), -122.5);
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"x"), 0.0);
}

TEST(Converters, HexBinaryIsLowerCase) {
  EXPECT_EQ(xml::hexBinaryConverter_t::ToString(Bytes{0xAB, 0x01}), L"ab01");
  EXPECT_EQ(xml::hexBinaryConverter_t::FromString(L"AB01"), (Bytes{0xAB, 0x01}));
  EXPECT_EQ(xml::hexBinaryConverter_t::FromString(L"ab01"), (Bytes{0xAB, 0x01}));
  // Pairs are taken from the front, so with an odd count the last digit makes a byte by itself:
  // 0A, then 1. Padding at the front would give 00 A1 instead.
  EXPECT_EQ(xml::hexBinaryConverter_t::FromString(L"0A1"), (Bytes{0x0A, 0x01}));
  // A pair without hex digits becomes a zero byte and keeps its place, so the bytes behind it do
  // not shift.
  EXPECT_EQ(xml::hexBinaryConverter_t::FromString(L"zz10"), (Bytes{0x00, 0x10}));
  EXPECT_EQ(xml::hexBinaryConverter_t::FromString(L""), Bytes{});
}

// Gives repeatable bytes 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37
// gives 6. A shorter result is a prefix of a longer one, which the line-length test relies on when
// it compares the texts for 57 and 58 bytes.
Bytes Counting(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(Converters, Base64LinesOf76CharactersEndWithCrLf) {
  const std::wstring one = xml::base64BinaryConverter_t::ToString(Counting(57));
  // 57 bytes are 19 groups of three, so 19 * 4 = 76 characters, and the full line adds CR LF: 78.
  ASSERT_EQ(one.size(), 78u);
  EXPECT_EQ(one.substr(76), L"\r\n");
  // The first padding or line break is at 76, so the line itself holds neither.
  EXPECT_EQ(one.find_first_of(L"=\r\n"), 76u);

  const std::wstring more = xml::base64BinaryConverter_t::ToString(Counting(58));
  // The 58th byte opens a second line of one padded group: 78 + 4 = 82. That line is not full, so
  // no line break follows it.
  ASSERT_EQ(more.size(), 82u);
  EXPECT_EQ(more.substr(0, 78), one);
  EXPECT_EQ(more.substr(80), L"==");

  EXPECT_EQ(xml::base64BinaryConverter_t::ToString(Bytes{'M', 'a', 'n'}), L"TWFu");
  EXPECT_EQ(xml::base64BinaryConverter_t::ToString(Bytes{'M', 'a'}), L"TWE=");
  EXPECT_EQ(xml::base64BinaryConverter_t::ToString(Bytes{'M'}), L"TQ==");
  EXPECT_EQ(xml::base64BinaryConverter_t::ToString(Bytes{}), L"");
}

TEST(Converters, Base64ReadsBackWhatItWrites) {
  // The sizes cover each remainder of a division by three, both sides of the 57-byte line, two
  // exactly full lines (114) and several lines with a short last one (300).
  for (std::size_t n : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 114u, 300u}) {
    const Bytes bytes = Counting(n);
    EXPECT_EQ(xml::base64BinaryConverter_t::FromString(xml::base64BinaryConverter_t::ToString(bytes)),
              bytes)
        << n;
  }
}

TEST(Converters, Base64SkipsWhiteSpace) {
  // TWFu stands for "Man" and TWE= for "Ma", so the expected bytes include a padded group.
  const Bytes man{'M', 'a', 'n', 'M', 'a'};
  for (const wchar_t* text : {L"TWFuTWE=", L"TWFu\r\nTWE=", L"TW Fu\tTWE=", L"TWFuTWE=\r\n",
                              L"\n  TWFuTWE=\n  ", L"TWFuTWE= "}) {
    EXPECT_EQ(xml::base64BinaryConverter_t::FromString(text), man) << text;
  }
}

// Base64 is strict where the number converters are lenient: a bad character or an incomplete last
// group fails the whole text, and no decoded prefix is returned.
TEST(Converters, Base64RefusesForeignCharactersAndCutGroups) {
  for (const wchar_t* text : {L"TWF", L"TWFuT", L"TW!u", L"TWFu\r\nTW", L"====", L"T\u00e9Fu"}) {
    EXPECT_THROW(xml::base64BinaryConverter_t::FromString(text), xml::Exception_t) << text;
  }
}

// A text decoded in pieces, each up to its last whole group and the rest
// carried over, gives the bytes the whole text gives, or fails where it
// fails, wherever it is cut.
TEST(Converters, Base64InPiecesDecodesAsTheWholeText) {
  for (const std::u16string text : {u"TWFuTWE=", u"TW Fu\r\nTWE=\r\n", u" T W F u T W E = ", u"TWFuTW", u"TWFu*TWE=",
                                    u"TWFuTWE=TWFu", u"TW==TW===", u"", u"\r\n"}) {
    // Left empty when decoding throws, so a refusal can be compared like a value.
    std::optional<Bytes> whole;
    try {
      whole = xml::base64BinaryConverter_t::FromUtf16(text.data(), text.size());
    } catch (const xml::Exception_t&) {
    }
    // Both ends are included: at cut 0 the first piece is empty, at text.size() it is the whole
    // text.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      std::optional<Bytes> pieces;
      try {
        std::size_t taken = 0;
        // The call reports in taken how many units it has used up. With "TWFuTWE=" cut at 6 only
        // TWFu is a whole group, so TWE= has to come from the rest.
        Bytes bytes = xml::base64BinaryConverter_t::FromUtf16Groups(text.data(), cut, taken);
        ASSERT_LE(taken, cut);
        const std::u16string rest = text.substr(taken);
        // The rest goes to the strict decoder, which must refuse a cut group at the end. Padding
        // is the delicate case: cut behind the '=' of "TWFuTWE=TWFu", a rest of TWFu would decode
        // by itself, so agreement depends on how the first call treats a padded group.
        const Bytes more = xml::base64BinaryConverter_t::FromUtf16(rest.data(), rest.size());
        bytes.insert(bytes.end(), more.begin(), more.end());
        // Set only after both calls have succeeded; if either throws, pieces stays empty and
        // equals a refused whole.
        pieces = bytes;
      } catch (const xml::Exception_t&) {
      }
      EXPECT_EQ(pieces, whole) << glo::ToUtf8(std::wstring(text.begin(), text.end())) << " cut at " << cut;
    }
  }
}

// -- The value holder, read from and written to DOM nodes --------------------

struct Doc_t {
  explicit Doc_t(const std::string& text) : stream(text), reader(stream, xml::SchemaList_t{}) {}
  xml::DomElement_t Root() const { return reader.GetDocumentElement(); }
  // Declared before the reader because members are built in this order and the reader takes the
  // stream in its constructor. The tests also pass the stream to the value holders, so it must
  // live as long as the document.
  xml::IStringStream_t stream;
  xml::Reader_t reader;
};

TEST(SchemaBuiltIn, ReadsTheFirstTextChildOfElementsAndAttributes) {
  Doc_t doc("<r a=\"300\"><n>42</n><e/><s><![CDATA[x<y]]></s><m>1<b/>2</m></r>");
  const auto root = doc.Root();
  using UShort = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
  using Text = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
  EXPECT_EQ(UShort(xml::GetAttribute(root, L"a"), doc.stream).Get(), 300);
  EXPECT_EQ(UShort(xml::GetChildElement(root, L"n"), doc.stream).Get(), 42);
  // An element without children counts as empty text, which the integer converters read as 0; this
  // differs from a missing element, which is an error.
  EXPECT_EQ(UShort(xml::GetChildElement(root, L"e"), doc.stream).Get(), 0);
  EXPECT_EQ(Text(xml::GetChildElement(root, L"e"), doc.stream).Get(), L"");
  EXPECT_EQ(Text(xml::GetChildElement(root, L"s"), doc.stream).Get(), L"x<y");
  // Only the text before <b/> is read; the 2 behind it is a separate text node.
  EXPECT_EQ(Text(xml::GetChildElement(root, L"m"), doc.stream).Get(), L"1");
}

// An attachment is decoded from the document's own text: the same bytes as
// from its text made wide, the same refusals. RFC 4648's vectors, then a
// sweep of random bytes whose text is broken by white space at random.
TEST(SchemaBuiltIn, Base64IsReadFromTheDocumentAsFromItsText) {
  using Base64 = xml::SchemaBuiltIn_t<xml::base64BinaryConverter_t>;
  // As the streamed reader of a log's attachments hands the parser's units
  // over.
  const auto FromUtf16 = [](const std::string& text) {
    const std::u16string units = xml::impl::ToXmlCh(glo::FromUtf8(text));
    return xml::base64BinaryConverter_t::FromUtf16(units.data(), units.size());
  };
  const auto read = [](const std::string& content) {
    // The same content goes into an element and an attribute. The parser turns line breaks and
    // tabs in an attribute value into spaces, so the two reads meet different white space and must
    // still agree.
    Doc_t doc("<r><b>" + content + "</b><a v=\"" + content + "\"/></r>");
    const Bytes fromElement = Base64(xml::GetChildElement(doc.Root(), L"b"), doc.stream).Get();
    const Bytes fromAttribute = Base64(xml::GetAttribute(xml::DomElement_t(xml::GetChildElement(doc.Root(), L"a")), L"v"), doc.stream).Get();
    // An EXPECT, since the fatal ASSERT macros return without a value and cannot be used in a
    // lambda that returns bytes.
    EXPECT_EQ(fromElement, fromAttribute) << content;
    return fromElement;
  };
  const struct {
    const char* text;
    const char* bytes;
  } rfc4648[] = {{"", ""},         {"Zg==", "f"},         {"Zm8=", "fo"},          {"Zm9v", "foo"},
                 {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}, {" Zm9v\nYmFy\n", "foobar"},
                 {"Zm9vY\r\nmE=", "fooba"}, {"Z g = =", "f"}};
  for (const auto& c : rfc4648) {
    const std::string bytes = c.bytes;
    EXPECT_EQ(read(c.text), Bytes(bytes.begin(), bytes.end())) << c.text;
  }
  Doc_t cdata("<r><![CDATA[Zm9v\nYmFy]]></r>");
  EXPECT_EQ(Base64(cdata.Root(), cdata.stream).Get(), (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
  // Cut groups, characters outside the alphabet (one past the Basic
  // Multilingual Plane among them), too much padding.
  for (const char* text : {"TWF", "TWFuT", "TW!u", "TWFu\r\nTW", "====", "T\xc3\xa9" "Fu", "TWFu\xf0\x9f\x98\x80TWFu",
                           "TWFuTWF=TWF"}) {
    Doc_t doc(std::string("<r>") + text + "</r>");
    // The conversion runs in the constructor, so building the holder is enough to raise the error.
    EXPECT_THROW(Base64(doc.Root(), doc.stream), xml::Exception_t) << text;
    EXPECT_THROW(xml::base64BinaryConverter_t::FromString(glo::FromUtf8(text)), xml::Exception_t) << text;
    // In UTF-16 the character past the Basic Multilingual Plane arrives as two units, D83D and
    // DE00. The low byte of the first is 3D, the code of '=', so the units must be compared in
    // full width.
    EXPECT_THROW(FromUtf16(text), xml::Exception_t) << text;
  }
  // The fixed seed repeats the same rounds on each run, so a failing text can be reproduced.
  std::mt19937 random(241);
  const char* const blanks[] = {" ", "\n", "\t", "\r\n", "  \n "};
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 399, so empty content occurs too, possibly with blanks put into it.
    Bytes bytes(random() % 400);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    std::string text = glo::ToUtf8(xml::base64BinaryConverter_t::ToString(bytes));
    // Adds up to seven blanks at any position, both ends included, so they can split a group, its
    // padding or a CR LF pair already in the text.
    for (std::size_t n = random() % 8; n > 0; --n)
      text.insert(random() % (text.size() + 1), blanks[random() % std::size(blanks)]);
    EXPECT_EQ(read(text), bytes) << text;
    EXPECT_EQ(xml::base64BinaryConverter_t::FromString(glo::FromUtf8(text)), bytes) << text;
    EXPECT_EQ(FromUtf16(text), bytes) << text;
  }
}

TEST(SchemaBuiltIn, MissingOrNonTextContentIsAParseFailure) {
  Doc_t doc("<r><n><b/>5</n></r>");
  const auto root = doc.Root();
  using UInt = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
  try {
    UInt(xml::GetChildElement(root, L"count"), doc.stream);
    FAIL();
  } catch (const xml::ParseException_t& e) {
    // The message names both the wanted child and the element searched, so the name has to survive
    // a failed lookup.
    EXPECT_EQ(e.GetMessage(), L"Required element 'count' is missing in element 'r'.");
  }
  try {
    UInt(xml::GetAttribute(root, L"id"), doc.stream);
    FAIL();
  } catch (const xml::ParseException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Required attribute 'id' is missing in element 'r'.");
  }
  // The first child of n is an element, so the 5 behind it does not count as its content.
  EXPECT_THROW(UInt(xml::GetChildElement(root, L"n"), doc.stream), xml::ParseException_t);
  EXPECT_THROW(xml::SchemaBuiltIn_t<xml::unsignedByteConverter_t>(L"300"), xml::ParseException_t);
}

TEST(SchemaBuiltIn, WritesChildElementsInTheParentNamespaceAndAttributes) {
  xml::DomDocument_t document(L"urn:test:b", L"b", L"Root");
  const auto root = document.GetDocumentElement();
  // Only the local name is given; the b prefix in the output comes from the namespace of the
  // parent.
  xml::SchemaBuiltIn_t<xml::decimalConverter_t>(1.5).WriteAsChild(root, L"Value");
  xml::SchemaBuiltIn_t<xml::stringConverter_t>(std::wstring()).WriteAsChild(root, L"Empty");
  xml::SchemaBuiltIn_t<xml::booleanConverter_t>(true).WriteAsAttribute(root, L"flag");
  // No declaration of xsi is written here, yet the output must contain one, or the prefix would be
  // unbound.
  xml::SchemaBuiltIn_t<xml::stringConverter_t>(std::wstring(L"b:T")).WriteAsAttribute(root, L"xsi:type");
  xml::OStringStream_t out;
  xml::Writer_t().Write(out, document);
  const std::string text = out.GetString();
  EXPECT_THAT(text, HasSubstr("<b:Value>1.5000000</b:Value>"));
  EXPECT_THAT(text, HasSubstr("<b:Empty></b:Empty>"));
  EXPECT_THAT(text, HasSubstr("flag=\"true\""));
  EXPECT_THAT(text, HasSubstr("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
  EXPECT_THAT(text, HasSubstr("xsi:type=\"b:T\""));
}

}  // namespace

// The one-pass schema check of base64Binary gives what the schema library's
// own gives, for every text it decides; a text with anything but the
// alphabet, '=' and spaces it leaves to the library. Texts at the edges of
// the lexical rule, then random texts of characters where the rule turns.
TEST(SchemaBuiltIn, Base64CheckDecidesAsTheSchemaLibrary) {
  // The test calls Xerces directly, and its memory manager exists only while the platform is
  // initialised, so the guard has to stay alive to the end of the test.
  const xml::PlatformGuard_t guard;
  const auto library = [](const std::u16string& text) {
    return static_cast<std::int64_t>(XERCES_CPP_NAMESPACE::Base64::getDataLength(
        reinterpret_cast<const XMLCh*>(text.c_str()), XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager,
        XERCES_CPP_NAMESPACE::Base64::Conf_Schema));
  };
  const auto own = [](const std::u16string& text) {
    return xml::impl::Base64DataLength(reinterpret_cast<const XMLCh*>(text.c_str()));
  };
  // Each with the decoded length RFC 4648 and XML Schema's rule give it.
  const struct {
    std::u16string text;
    // -1 means refused. Single spaces between characters pass; leading, trailing and doubled ones
    // do not. The unused bits before padding must be zero: in TQ== the Q is 010000, with four zero
    // bits at the end, but the R of TR== is 010001. Likewise E (000100) may stand before a single
    // '=', and F (000101) may not.
    std::int64_t length;
  } cases[] = {
      {u"", -1},          {u"Zg==", 1},       {u"Zm8=", 2},       {u"Zm9v", 3},         {u"Zm9vYmFy", 6},
      {u"Zm9v YmFy", 6},  {u"Z m 9 v", 3},    {u"Zg = =", 1},     {u" Zm9v", -1},       {u"Zm9v ", -1},
      {u"Zm  9v", -1},    {u" ", -1},         {u"TWF", -1},       {u"TWFuT", -1},       {u"====", -1},
      {u"A===", -1},      {u"TQ=a", -1},      {u"TR==", -1},      {u"TWF=", -1},        {u"TWE=", 2},
      {u"Zg==Zg==", -1},  {u"Zm9=YmFy", -1},  {u"Zm9vYmFy==", -1}, {u"////", 3},        {u"++++", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(own(c.text), c.length) << glo::ToUtf8(glo::ToWideString(reinterpret_cast<const char*>(c.text.data()), c.text.size() * 2, glo::kCodePageUtf16LE));
    EXPECT_EQ(library(c.text), c.length);
  }
  // Left to the library: other white space, other characters, and those
  // whose low byte the library reads as a character of the alphabet.
  for (const std::u16string text : {u"Zm9v\nYmFy", u"Zm9v\tYmFy", u"TW!u", u"QUJ\u00ff", u"QU\u0120JD", u"Q\u0141JD"})
    EXPECT_EQ(own(text), xml::impl::kUndecided);

  std::mt19937 random(2412);
  // A, Q, g and w end in four zero bits and may stand before "=="; E ends in only two and may
  // stand before one '='; B, z, '/', '+' and '9' fit before neither. Random texts thus often hit
  // the padding rule.
  const char16_t pieces[] = {u'A', u'Q', u'g', u'w', u'E', u'B', u'z', u'/', u'+', u'9', u'=', u' '};
  int decided = 0, refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    for (std::size_t n = random() % 17; n > 0; --n) text += pieces[random() % std::size(pieces)];
    const std::int64_t ours = own(text);
    if (ours == xml::impl::kUndecided) continue;
    ++decided;
    refused += ours < 0 ? 1 : 0;
    EXPECT_EQ(ours, library(text)) << round;
  }
  // The pieces are only alphabet characters, '=' and spaces, so no text may be left undecided; the
  // skip above would show up here.
  EXPECT_EQ(decided, 20000);
  // Guards against a lopsided sample: over 2000 refusals and over 1000 acceptances are needed for
  // the comparison to say much.
  EXPECT_GT(refused, 2000);
  EXPECT_LT(refused, 19000);
}
