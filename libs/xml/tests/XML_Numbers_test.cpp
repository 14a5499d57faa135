// Numbers of the simple types read and written without a stream: the
// lexical forms of XML Schema's datatypes give the values they name, and on
// any text at all the readers and writers decide as formatted extraction
// and insertion in the classic locale, which they stand in for, decide.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "xml/XML_Exception.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_TimeConverters.h"
#include "xml/impl/XML_Numbers.h"

namespace {

// What a converter gave: a value, or a refusal.
template <class T>
std::optional<T> Outcome(T (*convert)(const std::wstring&), const std::wstring& text) {
  try {
    return convert(text);
  } catch (const xml::ParseException_t&) {
    return std::nullopt;
  }
}

// XML Schema 1.0, part 2: int, unsignedInt, unsignedShort and unsignedByte
// are an optional sign and decimal digits, leading zeros allowed, "-0" for
// the unsigned ones too; their whiteSpace facet is collapse, so white space
// (#x20, #x9, #xA, #xD) around the text is no part of it. A value outside
// the type's value space is no value of it.
TEST(Numbers, IntegerLexicalFormsGiveTheirValues) {
  const struct {
    const wchar_t* text;
    std::optional<std::int64_t> asInt, asUnsignedInt, asUnsignedShort, asUnsignedByte;
  } cases[] = {
      {L"0", 0, 0, 0, 0},
      {L"+0", 0, 0, 0, 0},
      {L"-0", 0, 0, 0, 0},
      {L"000255", 255, 255, 255, 255},
      {L" \t\r\n42\n\r\t ", 42, 42, 42, 42},
      {L"+7", 7, 7, 7, 7},
      {L"256", 256, 256, 256, {}},
      {L"-1", -1, {}, {}, {}},
      {L"65535", 65535, 65535, 65535, {}},
      {L"65536", 65536, 65536, {}, {}},
      {L"2147483647", 2147483647, 2147483647, {}, {}},
      {L"2147483648", {}, 2147483648, {}, {}},
      {L"-2147483648", -2147483648LL, {}, {}, {}},
      {L"-2147483649", {}, {}, {}, {}},
      {L"4294967295", {}, 4294967295, {}, {}},
      {L"4294967296", {}, {}, {}, {}},
      {L"00000000000000000000000000004294967295", {}, 4294967295, {}, {}},
      {L"99999999999999999999999999999999", {}, {}, {}, {}},
      {L"-99999999999999999999999999999999", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const auto asInt = Outcome(xml::integerConverter_t::FromString, c.text);
    EXPECT_EQ(asInt ? std::optional<std::int64_t>(*asInt) : std::nullopt, c.asInt) << c.text;
    const auto asUnsignedInt = Outcome(xml::unsignedIntConverter_t::FromString, c.text);
    EXPECT_EQ(asUnsignedInt ? std::optional<std::int64_t>(*asUnsignedInt) : std::nullopt, c.asUnsignedInt) << c.text;
    const auto asUnsignedShort = Outcome(xml::unsignedShortConverter_t::FromString, c.text);
    EXPECT_EQ(asUnsignedShort ? std::optional<std::int64_t>(*asUnsignedShort) : std::nullopt, c.asUnsignedShort)
        << c.text;
    const auto asUnsignedByte = Outcome(xml::unsignedByteConverter_t::FromString, c.text);
    EXPECT_EQ(asUnsignedByte ? std::optional<std::int64_t>(*asUnsignedByte) : std::nullopt, c.asUnsignedByte)
        << c.text;
  }
}

// decimal: an optional sign, digits with at most one period, at least one
// digit, no exponent; collapse as above. Its value held as a double is the
// double nearest the decimal number, which the compiler's reading of the
// same digits as a literal gives.
TEST(Numbers, DecimalLexicalFormsGiveTheNearestDouble) {
  const struct {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"0", 0.0},
      {L"-0.0", -0.0},
      {L"1.5", 1.5},
      {L"+3.", 3.0},
      {L"-.5", -0.5},
      {L".000001", 0.000001},
      {L"0010.0100", 10.01},
      {L" \t47.6062095\r\n", 47.6062095},
      {L"-122.3320708", -122.3320708},
      {L"0.1", 0.1},
      {L"123456789012345678901234567890", 123456789012345678901234567890.0},
      // The exact value of the double nearest 0.1.
      {L"0.1000000000000000055511151231257827021181583404541015625", 0.1},
  };
  for (const auto& c : cases) {
    const double value = xml::decimalConverter_t::FromString(c.text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value)) << c.text << " " << value;
  }
  // The largest double in its 309 digits, and the smallest in its 324
  // decimals, are theirs.
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"17976931348623157" + std::wstring(292, L'0')),
            std::numeric_limits<double>::max());
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"0." + std::wstring(323, L'0') + L"494065645841246544"),
            std::numeric_limits<double>::denorm_min());
  // Past every double, as an int past the int's range, is refused.
  const std::wstring tooLarge = L"1" + std::wstring(400, L'0');
  EXPECT_THROW(xml::decimalConverter_t::FromString(tooLarge), xml::ParseException_t);
  EXPECT_THROW(xml::decimalConverter_t::FromString(L"-" + tooLarge + L".5"), xml::ParseException_t);
  // A decimal too near zero for any double is nearest zero, of its sign.
  const std::wstring tiny = L"0." + std::wstring(400, L'0') + L"1";
  EXPECT_EQ(std::bit_cast<std::uint64_t>(xml::decimalConverter_t::FromString(tiny)), 0u);
  EXPECT_TRUE(std::signbit(xml::decimalConverter_t::FromString(L"-" + tiny)));
  // Texts of double but not of decimal, and no number at all, read as the
  // leading number or 0, as the converter documents.
  for (const wchar_t* text : {L"INF", L"-INF", L"NaN", L"", L" ", L".", L"-", L"e5"})
    EXPECT_EQ(xml::decimalConverter_t::FromString(text), 0.0) << text;
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"1.5E3"), 1500.0);
  EXPECT_EQ(xml::decimalConverter_t::FromString(L"25e-1"), 2.5);
}

// -- Against the stream ------------------------------------------------------

std::wistringstream ClassicIn(const std::wstring& text) {
  std::wistringstream in(text);
  in.imbue(std::locale::classic());
  return in;
}

template <class T>
std::optional<T> StreamInteger(const std::wstring& text) {
  auto in = ClassicIn(text);
  long long value = 0;
  in >> value;
  if (in.fail() && value == 0) return T(0);
  if (in.fail() || value < static_cast<long long>(std::numeric_limits<T>::min()) ||
      value > static_cast<long long>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(value);
}

std::optional<double> StreamDecimal(const std::wstring& text) {
  auto in = ClassicIn(text);
  double value = 0.0;
  in >> value;
  if (in.fail() && value == 0.0) return 0.0;
  if (in.fail()) return std::nullopt;
  return value;
}

std::optional<int> StreamField(const std::wstring& text) {
  auto in = ClassicIn(text);
  std::int16_t value = 0;
  in >> value;
  if (in.fail()) return std::nullopt;
  return value;
}

std::uint8_t StreamHexPair(const std::wstring& pair) {
  auto in = ClassicIn(pair);
  unsigned short value = 0;
  in >> std::hex >> value;
  return in.fail() ? 0 : static_cast<std::uint8_t>(value & 0xFF);
}

// Characters that start, continue or stop a number, white space the
// classic locale skips and white space it does not.
const std::wstring kAlphabet = std::wstring(L"0123456789000+-.eExXaAfFgz ,\t\n\v\f\r") + L'\x85' + L'\xA0' + L'\x2003' +
                               L'\x3000' + L'\x0660' + L'\xFF10' + std::wstring(1, L'\0');

std::wstring RandomText(std::mt19937& random, std::size_t longest) {
  std::wstring text(random() % (longest + 1), L' ');
  for (wchar_t& c : text) c = kAlphabet[random() % kAlphabet.size()];
  return text;
}

template <class T>
void ExpectIntegerAsStream(T (*convert)(const std::wstring&), const std::wstring& text) {
  ASSERT_EQ(Outcome(convert, text), StreamInteger<T>(text)) << text;
}

TEST(Numbers, IntegersAndDecimalsReadAsTheStreamReadsThem) {
  std::mt19937 random(20100314);
  for (int n = 0; n < 200000; ++n) {
    std::wstring text = RandomText(random, 14);
    // Every other text a number with such characters around it.
    if (n % 2 == 0) text.insert(random() % (text.size() + 1), std::to_wstring(static_cast<std::int64_t>(random()) *
                                                                                 (random() % 3 == 0 ? -1 : 1)));
    ExpectIntegerAsStream(xml::integerConverter_t::FromString, text);
    ExpectIntegerAsStream(xml::unsignedIntConverter_t::FromString, text);
    ExpectIntegerAsStream(xml::unsignedShortConverter_t::FromString, text);
    ExpectIntegerAsStream(xml::unsignedByteConverter_t::FromString, text);
    const auto decimal = Outcome(xml::decimalConverter_t::FromString, text);
    const auto expected = StreamDecimal(text);
    ASSERT_EQ(decimal.has_value(), expected.has_value()) << text;
    if (decimal) ASSERT_EQ(std::bit_cast<std::uint64_t>(*decimal), std::bit_cast<std::uint64_t>(*expected)) << text;
    const xml::impl::LeadingInteger_t field = xml::impl::ReadLeadingInteger(text);
    const bool fieldTaken = field.digits && field.value >= INT16_MIN && field.value <= INT16_MAX;
    ASSERT_EQ(fieldTaken ? std::optional<int>(static_cast<int>(field.value)) : std::nullopt, StreamField(text)) << text;
  }
}

TEST(Numbers, DecimalsAtTheEdgesOfDoublesReadAsTheStreamReadsThem) {
  std::mt19937 random(1972);
  for (int n = 0; n < 20000; ++n) {
    // Mantissas of many digits and exponents near the ends of the range.
    std::wstring text = random() % 2 ? L"-" : L"";
    const std::size_t digits = 1 + random() % 30;
    for (std::size_t d = 0; d < digits; ++d) text += static_cast<wchar_t>(L'0' + random() % 10);
    if (random() % 2) text.insert(random() % text.size() + (text[0] == L'-' ? 1 : 0), 1, L'.');
    const int exponent = static_cast<int>(random() % 700) - 350;
    text += (random() % 2 ? L"e" : L"E") + std::to_wstring(exponent);
    const auto decimal = Outcome(xml::decimalConverter_t::FromString, text);
    const auto expected = StreamDecimal(text);
    ASSERT_EQ(decimal.has_value(), expected.has_value()) << text;
    if (decimal) ASSERT_EQ(std::bit_cast<std::uint64_t>(*decimal), std::bit_cast<std::uint64_t>(*expected)) << text;
  }
}

TEST(Numbers, HexPairsReadAsTheStreamReadsThem) {
  for (wchar_t first : kAlphabet) {
    EXPECT_EQ(xml::hexBinaryConverter_t::FromString(std::wstring(1, first)),
              std::vector<std::uint8_t>{StreamHexPair(std::wstring(1, first))})
        << static_cast<int>(first);
    for (wchar_t second : kAlphabet) {
      const std::wstring pair{first, second};
      EXPECT_EQ(xml::hexBinaryConverter_t::FromString(pair), std::vector<std::uint8_t>{StreamHexPair(pair)})
          << static_cast<int>(first) << " " << static_cast<int>(second);
    }
  }
}

std::wstring StreamFixed(double value) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(7) << value;
  return out.str();
}

std::wstring StreamInteger(long long value) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

TEST(Numbers, NumbersWrittenAsTheStreamWritesThem) {
  std::mt19937_64 random(2038);
  for (int n = 0; n < 100000; ++n) {
    // Any bit pattern (infinities and NaNs among them), values near the
    // ones written (coordinates, sizes), and exact halves of the seventh
    // decimal, which are rounded to even.
    double value = std::bit_cast<double>(random());
    if (n % 3 == 1) value = static_cast<double>(static_cast<std::int64_t>(random() % 400000000) - 200000000) / 1e6;
    if (n % 3 == 2) value = static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 1000000) / 256.0;
    ASSERT_EQ(xml::decimalConverter_t::ToString(value), StreamFixed(value)) << value;
    const auto whole = static_cast<std::int64_t>(random());
    ASSERT_EQ(xml::impl::WriteDecimalInteger(whole), StreamInteger(whole));
  }
  for (double value : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::denorm_min(), -0.0, std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(xml::decimalConverter_t::ToString(value), StreamFixed(value)) << value;
  EXPECT_EQ(xml::integerConverter_t::ToString(INT32_MIN), StreamInteger(INT32_MIN));
  EXPECT_EQ(xml::unsignedIntConverter_t::ToString(UINT32_MAX), StreamInteger(UINT32_MAX));
}

// A date's fields read as the stream reads each of them.
std::optional<std::tm> StreamDate(const std::wstring& text) {
  std::size_t start = 0;
  const auto next = [&](wchar_t separator) {
    if (start >= text.size()) return std::wstring();
    const std::size_t end = text.find(separator, start);
    std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    start = end == std::wstring::npos ? text.size() : end + 1;
    return part;
  };
  const auto year = StreamField(next(L'-'));
  const auto month = StreamField(next(L'-'));
  const std::size_t zone = text.find_first_of(L"Z+-", start);
  const auto day = StreamField(start >= text.size() ? std::wstring() : text.substr(start, zone - start));
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  if (*day > kDays[*month - 1] + (*month == 2 && leap ? 1 : 0)) return std::nullopt;
  std::tm fields{};
  fields.tm_year = *year - 1900;
  fields.tm_mon = *month - 1;
  fields.tm_mday = *day;
  return fields;
}

TEST(Numbers, DateFieldsReadAsTheStreamReadsThem) {
  std::mt19937 random(1999);
  const std::wstring pieces[] = {L"2010", L"-", L"03", L"1", L"29", L"31", L"+", L"Z", L" ", L"\t", L"x",
                                 L"0",    L"12", L"-0", L"99999", L"+05:00", L"\xA0", L"T"};
  for (int n = 0; n < 50000; ++n) {
    std::wstring text;
    for (std::size_t k = random() % 9; k > 0; --k) text += pieces[random() % std::size(pieces)];
    std::optional<std::tm> read;
    try {
      read = xml::dateConverter_t::FromString(text);
    } catch (const xml::ParseException_t&) {
    }
    const std::optional<std::tm> expected = StreamDate(text);
    ASSERT_EQ(read.has_value(), expected.has_value()) << text;
    if (!read) continue;
    EXPECT_EQ(read->tm_year, expected->tm_year) << text;
    EXPECT_EQ(read->tm_mon, expected->tm_mon) << text;
    EXPECT_EQ(read->tm_mday, expected->tm_mday) << text;
  }
}

}  // namespace
