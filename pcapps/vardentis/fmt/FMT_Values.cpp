/*
 * Turns positions, country codes, texts, dates and time spans into the strings that exports write.
 * Date and time text is built in layers: DateTimeText joins DateText and TimeAndZoneText, which in
 * turn appends the zone suffix to the time. The one state kept between calls is the last date
 * text, held per thread.
 */
#include "fmt/FMT_Values.h"

#include "fnd/FND_CountryNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_UserTimeFormat.h"

namespace fmt {

std::string FormatPosition(const geo::Position_t& position) {
  try {
    return glo::ToNarrowString(geo::GetDefaultGrid().Format(position, geo::GetDefaultDatum()).text,
                               win::GetAsciiCodePage());
  } catch (const glo::OutOfRange_t&) {
    // A position the grid cannot express gives an empty text instead of ending the export.
    return {};
  }
}

// Works byte by byte, so it suits text in a single-byte code page such as 1252. In UTF-8 the byte
// 0xB0 is part of longer characters, and removing it would break them. The cast matters where char
// is signed, as the byte would then compare as negative.
std::string RemoveDegreeSigns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (static_cast<unsigned char>(c) != 0xB0) out += c;
  return out;
}

std::string CountryToName(const std::wstring& code) {
  const auto& table = fnd::GetCountryNameTable();
  const auto it = table.find(code);
  // A code without a name is written as the code itself.
  return it != table.end() ? it->second : glo::ToNarrowString(code, win::GetAsciiCodePage());
}

std::wstring JoinStrings(const std::vector<std::wstring>& items, const std::wstring& separator) {
  std::wstring out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string ToFieldText(const std::wstring& text) {
  std::wstring flat = text;
  // Each character is replaced singly, so a CR LF pair becomes two blanks and the length stays the
  // same.
  for (wchar_t& c : flat)
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  return glo::ToNarrowString(flat, glo::kCodePageUtf8);
}

std::unique_ptr<win::DateTimeFormat_t> MakeDateTimeFormat(const glo::Time_t& time, unsigned locale) {
  return win::MakeUserDateTimeFormat(time, locale);
}

std::string DateText(const win::DateTimeFormat_t& format) {
  // The points of a track share their date, and the text is the locale's
  // picture filled with that date alone: the last one is kept.
  struct LastDate_t {
    bool set = false;
    unsigned locale = 0;
    win::SystemTime_t date;
    std::string text;
  };
  thread_local LastDate_t last;
  win::SystemTime_t date;
  // Copying just the day, month and year leaves the time of day at its default, so two moments of
  // one day compare equal.
  date.year = format.GetSystemTime().year;
  date.month = format.GetSystemTime().month;
  date.day = format.GetSystemTime().day;
  if (!last.set || last.locale != format.GetLocale() || !(last.date == date)) {
    // The text is fetched before the key is updated: if formatting throws, the old text and its
    // old key still match.
    last.text = format.GetDateNarrow();
    last.set = true;
    last.locale = format.GetLocale();
    last.date = date;
  }
  return last.text;
}

std::string UtcOffsetText(double hours) { return win::UtcOffsetText(hours); }

std::string ZoneSuffix(const win::DateTimeFormat_t& format) { return win::GetZoneSuffix(format); }

std::string TimeAndZoneText(const win::DateTimeFormat_t& format) {
  return format.GetTimeNarrow(win::kTimeStyleUser) + " " + ZoneSuffix(format);
}

std::string DateTimeText(const win::DateTimeFormat_t& format) {
  return DateText(format) + " " + TimeAndZoneText(format);
}

std::string TimeSpanText(const glo::TimeSpan_t& span) {
  return span.FormatNarrow(glo::TimeSpan_t::kDaysAsWords, glo::TimeSpan_t::kWholeSeconds, false);
}

}  // namespace fmt
