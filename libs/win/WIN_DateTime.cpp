#include "win/WIN_DateTime.h"

#include <unicode/udat.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "glo/impl/GLO_Icu.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"

namespace win {

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

namespace {

// The names a locale gives to days, months, eras and the halves of the day.
struct Names_t {
  std::wstring months[12], shortMonths[12], standaloneMonths[12], standaloneShortMonths[12];
  std::wstring weekdays[7], shortWeekdays[7];  // 0 = Sunday
  std::wstring era, am, pm;
};

std::wstring Symbol(UDateFormat* format, UDateFormatSymbolType type, int32_t index) {
  UChar buffer[128];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = udat_getSymbols(format, type, index, buffer, 128, &err);
  if (U_FAILURE(err) || n <= 0 || n > 128) return {};
  return glo::impl::FromUtf16(buffer, n);
}

const Names_t& NamesOf(const std::string& icuName) {
  // Opening an ICU formatter costs far more than formatting: names are kept
  // per thread and locale for the thread's life.
  thread_local std::map<std::string, std::unique_ptr<Names_t>> known;
  if (auto found = known.find(icuName); found != known.end()) return *found->second;
  UErrorCode err = U_ZERO_ERROR;
  UDateFormat* format = udat_open(UDAT_MEDIUM, UDAT_MEDIUM, icuName.c_str(), u"GMT", -1, nullptr, 0, &err);
  if (U_FAILURE(err)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  auto names = std::make_unique<Names_t>();
  for (int i = 0; i < 12; ++i) {
    names->months[i] = Symbol(format, UDAT_MONTHS, i);
    names->shortMonths[i] = Symbol(format, UDAT_SHORT_MONTHS, i);
    names->standaloneMonths[i] = Symbol(format, UDAT_STANDALONE_MONTHS, i);
    names->standaloneShortMonths[i] = Symbol(format, UDAT_STANDALONE_SHORT_MONTHS, i);
  }
  for (int i = 0; i < 7; ++i) {  // ICU counts Sunday as 1
    names->weekdays[i] = Symbol(format, UDAT_WEEKDAYS, i + 1);
    names->shortWeekdays[i] = Symbol(format, UDAT_SHORT_WEEKDAYS, i + 1);
  }
  names->era = Symbol(format, UDAT_ERAS, 1);
  names->am = Symbol(format, UDAT_AM_PMS, 0);
  names->pm = Symbol(format, UDAT_AM_PMS, 1);
  udat_close(format);
  return *known.emplace(icuName, std::move(names)).first->second;
}

// A picture split into fields (a repeated picture letter) and literal text.
struct Token_t {
  wchar_t letter;  // 0 for literal text
  std::size_t count;
  std::wstring text;
};

std::vector<Token_t> Tokenize(const std::wstring& picture, const wchar_t* letters) {
  std::vector<Token_t> tokens;
  auto literal = [&](const std::wstring& text) {
    if (text.empty()) return;
    if (!tokens.empty() && tokens.back().letter == 0) tokens.back().text += text;
    else tokens.push_back({0, 0, text});
  };
  for (std::size_t i = 0; i < picture.size();) {
    wchar_t c = picture[i];
    if (c == L'\'') {  // quoted text; '' inside or outside quotes is a quote
      std::wstring text;
      std::size_t j = i + 1;
      for (; j < picture.size(); ++j) {
        if (picture[j] == L'\'') {
          if (j + 1 < picture.size() && picture[j + 1] == L'\'') {
            text += L'\'';
            ++j;
            continue;
          }
          break;
        }
        text += picture[j];
      }
      if (j == i + 1 && j < picture.size()) text = L"'";  // ''
      literal(text);
      i = j + 1;
      continue;
    }
    if (std::wcschr(letters, c) && c != 0) {
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c) ++run;
      tokens.push_back({c, run, {}});
      i += run;
      continue;
    }
    literal(std::wstring(1, c));
    ++i;
  }
  return tokens;
}

// Appends the decimal digits, with zeros in front up to minDigits.
void AppendNumber(std::wstring& out, unsigned value, std::size_t minDigits) {
  wchar_t digits[16];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = n; i < minDigits; ++i) out += L'0';
  while (n > 0) out += digits[--n];
}

// SYSTEMTIME's range of valid dates.
bool IsValidDate(const SystemTime_t& st) {
  return st.year >= 1601 && st.year <= 30827 && st.month >= 1 && st.month <= 12 && st.day >= 1 &&
         st.day <= DaysInMonth(st.year, st.month);
}

bool IsValidTime(const SystemTime_t& st) {
  return st.hour < 24 && st.minute < 60 && st.second < 60 && st.milliseconds < 1000;
}

// 0 = Sunday, computed from the date (the field in st is not trusted).
unsigned DayOfWeek(unsigned y, unsigned m, unsigned d) {
  static const unsigned kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
}

// A date picture, split once: exports format a date for every point.
struct DatePicture_t {
  std::vector<Token_t> tokens;
  // Month names take their form in a date (genitive in some languages) when
  // a day number is part of the picture, and stand alone otherwise.
  bool withDay = false;
};

DatePicture_t SplitDatePicture(const std::wstring& picture) {
  DatePicture_t split;
  split.tokens = Tokenize(picture, L"dMyg");
  for (const auto& t : split.tokens) split.withDay |= t.letter == L'd' && t.count <= 2;
  return split;
}

std::wstring FormatDatePicture(const DatePicture_t& picture, const SystemTime_t& st, const Names_t& names) {
  std::wstring out;
  for (const auto& t : picture.tokens) {
    switch (t.letter) {
      case 0: out += t.text; break;
      case L'd':
        if (t.count <= 2) AppendNumber(out, st.day, t.count);
        else {
          unsigned dow = DayOfWeek(st.year, st.month, st.day);
          out += t.count == 3 ? names.shortWeekdays[dow] : names.weekdays[dow];
        }
        break;
      case L'M':
        if (t.count <= 2) AppendNumber(out, st.month, t.count);
        else if (t.count == 3) out += picture.withDay ? names.shortMonths[st.month - 1] : names.standaloneShortMonths[st.month - 1];
        else out += picture.withDay ? names.months[st.month - 1] : names.standaloneMonths[st.month - 1];
        break;
      case L'y':
        if (t.count == 1) AppendNumber(out, st.year % 100, 1);
        else if (t.count == 2) AppendNumber(out, st.year % 100, 2);
        else AppendNumber(out, st.year, 4);
        break;
      case L'g': out += names.era; break;
    }
  }
  return out;
}

// A time picture split once and shaped for a style.
std::vector<Token_t> SplitTimePicture(const std::wstring& picture, int style) {
  std::vector<Token_t> tokens = Tokenize(picture, L"hHmst");
  auto isBlank = [](const Token_t& t) { return t.letter == 0 && t.text.find_first_not_of(L" \u00a0\u202f") == std::wstring::npos; };
  if (style == kTimeStyleNoSeconds) {
    // Seconds go with the separator in front of them.
    for (std::size_t i = 0; i < tokens.size();) {
      if (tokens[i].letter != L's') {
        ++i;
        continue;
      }
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 0 && tokens[i - 1].letter == 0) {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1));
        --i;
      }
    }
  } else if (style == kTimeStyle24Hour) {
    for (std::size_t i = 0; i < tokens.size();) {
      if (tokens[i].letter == L'h') tokens[i].letter = L'H';
      if (tokens[i].letter != L't') {
        ++i;
        continue;
      }
      // The marker goes with the blank that sets it apart.
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 0 && isBlank(tokens[i - 1])) {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1));
        --i;
      } else if (i < tokens.size() && isBlank(tokens[i])) {
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  return tokens;
}

std::wstring FormatTimePicture(const std::vector<Token_t>& tokens, const SystemTime_t& st, const Names_t& names) {
  std::wstring out;
  const std::wstring& marker = st.hour < 12 ? names.am : names.pm;
  for (const auto& t : tokens) {
    std::size_t digits = t.count >= 2 ? 2 : 1;
    switch (t.letter) {
      case 0: out += t.text; break;
      case L'h': AppendNumber(out, st.hour % 12 == 0 ? 12u : st.hour % 12u, digits); break;
      case L'H': AppendNumber(out, st.hour, digits); break;
      case L'm': AppendNumber(out, st.minute, digits); break;
      case L's': AppendNumber(out, st.second, digits); break;
      case L't': out += t.count == 1 ? marker.substr(0, 1) : marker; break;
    }
  }
  return out;
}

// What formatting in a locale needs, found once per thread: the locale's
// names, its code page and its pictures already split.
struct LocaleFormats_t {
  const Names_t* names = nullptr;
  unsigned ansiCodePage = 0;
  DatePicture_t shortDate;
  std::vector<Token_t> times[3];  // by style
};

const LocaleFormats_t& FormatsOf(unsigned locale) {
  thread_local std::map<unsigned, std::unique_ptr<LocaleFormats_t>> known;
  thread_local const LocaleFormats_t* last = nullptr;
  thread_local unsigned lastLocale = 0;
  if (last != nullptr && lastLocale == locale) return *last;
  auto found = known.find(locale);
  if (found == known.end()) {
    auto formats = std::make_unique<LocaleFormats_t>();
    formats->names = &NamesOf(GetIcuLocaleName(locale));
    formats->ansiCodePage = GetAnsiCodePageOf(locale);
    formats->shortDate = SplitDatePicture(GetLocaleInfoWide(locale, kLocaleSShortDate));
    const std::wstring time = GetLocaleInfoWide(locale, kLocaleSTimeFormat);
    for (int style : {kTimeStyleUser, kTimeStyleNoSeconds, kTimeStyle24Hour})
      formats->times[style] = SplitTimePicture(time, style);
    found = known.emplace(locale, std::move(formats)).first;
  }
  last = found->second.get();
  lastLocale = locale;
  return *last;
}

// Windows never writes the narrow no-break space ICU puts before AM/PM.
std::wstring Plain(std::wstring text) {
  for (wchar_t& c : text)
    if (c == 0x202F) c = L' ';
  return text;
}

template <typename Char>
int Deliver(const std::basic_string<Char>& text, Char* buffer, int size) {
  int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!buffer || size < needed) throw Error_t(__FILE__, __LINE__, kErrorInsufficientBuffer);
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(needed) * sizeof(Char));
  return needed;
}

std::wstring DateText(unsigned locale, const SystemTime_t& st, const wchar_t* format) {
  if (!IsValidDate(st)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  const LocaleFormats_t& formats = FormatsOf(locale);
  if (format) return Plain(FormatDatePicture(SplitDatePicture(format), st, *formats.names));
  return Plain(FormatDatePicture(formats.shortDate, st, *formats.names));
}

std::wstring TimeText(unsigned locale, const SystemTime_t& st, int style) {
  glo::Assert(style == kTimeStyleUser || style == kTimeStyleNoSeconds || style == kTimeStyle24Hour, __FILE__,
              __LINE__);
  if (!IsValidTime(st)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  const LocaleFormats_t& formats = FormatsOf(locale);
  return Plain(FormatTimePicture(formats.times[style], st, *formats.names));
}

std::string Narrow(unsigned locale, const std::wstring& text) {
  return glo::ToNarrowString(text, FormatsOf(locale).ansiCodePage);
}

// The text as the two calls (size, then text) deliver it: up to its first
// zero.
template <typename Char>
std::basic_string<Char> UpToZero(std::basic_string<Char> text) {
  text.resize(std::char_traits<Char>::length(text.c_str()));
  return text;
}

}  // namespace

int GetFormattedDate(unsigned locale, const SystemTime_t& st, wchar_t* buffer, int size, const wchar_t* format) {
  return Deliver(DateText(locale, st, format), buffer, size);
}

int GetFormattedDate(unsigned locale, const SystemTime_t& st, char* buffer, int size, const char* format) {
  std::wstring wideFormat;
  if (format) wideFormat = glo::ToWideString(std::string(format), GetAnsiCodePageOf(locale));
  return Deliver(Narrow(locale, DateText(locale, st, format ? wideFormat.c_str() : nullptr)), buffer, size);
}

int GetFormattedTime(unsigned locale, const SystemTime_t& st, wchar_t* buffer, int size, int style) {
  return Deliver(TimeText(locale, st, style), buffer, size);
}

int GetFormattedTime(unsigned locale, const SystemTime_t& st, char* buffer, int size, int style) {
  return Deliver(Narrow(locale, TimeText(locale, st, style)), buffer, size);
}

std::wstring FormatDate(unsigned locale, const SystemTime_t& st, const wchar_t* format) {
  return UpToZero(DateText(locale, st, format));
}

std::string FormatDateNarrow(unsigned locale, const SystemTime_t& st, const char* format) {
  std::wstring wideFormat;
  if (format) wideFormat = glo::ToWideString(std::string(format), GetAnsiCodePageOf(locale));
  return UpToZero(Narrow(locale, DateText(locale, st, format ? wideFormat.c_str() : nullptr)));
}

std::wstring FormatTime(unsigned locale, const SystemTime_t& st, int style) {
  return UpToZero(TimeText(locale, st, style));
}

std::string FormatTimeNarrow(unsigned locale, const SystemTime_t& st, int style) {
  return UpToZero(Narrow(locale, TimeText(locale, st, style)));
}

SystemTime_t TmToSystemTime(const std::tm& tm) {
  SystemTime_t st;
  st.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
  st.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  st.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  st.day = static_cast<std::uint16_t>(tm.tm_mday);
  st.hour = static_cast<std::uint16_t>(tm.tm_hour);
  st.minute = static_cast<std::uint16_t>(tm.tm_min);
  st.second = static_cast<std::uint16_t>(tm.tm_sec);
  st.milliseconds = 0;
  return st;
}

std::tm SystemTimeToTm(const SystemTime_t& st) {
  std::tm tm{};
  tm.tm_year = st.year - 1900;
  tm.tm_mon = st.month - 1;
  tm.tm_wday = st.dayOfWeek;
  tm.tm_mday = st.day;
  tm.tm_hour = st.hour;
  tm.tm_min = st.minute;
  tm.tm_sec = st.second;
  return tm;
}

std::tm GmTime(std::int32_t time) {
  std::time_t t = time;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

DateTimeFormat_t::DateTimeFormat_t(const glo::Time_t& time, const glo::Optional_t<glo::TimeSpan_t>& utcOffset,
                                   unsigned locale)
    : m_locale(locale), m_utcOffset(utcOffset) {
  std::tm fields{};
  if (utcOffset.IsSet()) {
    fields = time.GetFields(utcOffset.Get());
  } else {
    std::time_t t = time.GetSeconds();
    if (!localtime_r(&t, &fields)) throw Error_t(__FILE__, __LINE__, kErrorInvalidParameter);
  }
  m_fields = TmToSystemTime(fields);
}

std::wstring DateTimeFormat_t::GetDate() const { return FormatDate(m_locale, m_fields, nullptr); }

std::string DateTimeFormat_t::GetDateNarrow() const { return FormatDateNarrow(m_locale, m_fields, nullptr); }

std::string DateTimeFormat_t::GetTimeNarrow(int style) const { return FormatTimeNarrow(m_locale, m_fields, style); }

}  // namespace win
