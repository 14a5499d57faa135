#pragma once
// The value texts both text exports write: positions, countries, category
// lists, dates, times and durations, as narrow text.

#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_DateTime.h"

namespace geo {
class Position_t;
}

namespace fmt {

// The position in the default grid (degrees and decimal minutes, WGS 84),
// whatever the user's format, in the ASCII code page; empty when the grid
// cannot show it.
std::string FormatPosition(const geo::Position_t& position);
// The text without any byte 0xB0 (the degree sign of code page 1252).
std::string RemoveDegreeSigns(const std::string& text);
// The country's English name, or the code itself (ASCII code page).
std::string CountryToName(const std::wstring& code);
std::wstring JoinStrings(const std::vector<std::wstring>& items, const std::wstring& separator);
// A wide text in UTF-8 (the charset of the user's locale here, so that no
// name is lost), with tabs, carriage returns and line feeds made blanks, so
// no text can shift a column or start a line.
std::string ToFieldText(const std::wstring& text);

// The time prepared for the user's time settings: local time without offset
// when UseLocalTime is set, else shifted by UserUtcOffset (kept).
std::unique_ptr<win::DateTimeFormat_t> MakeDateTimeFormat(const glo::Time_t& time, unsigned locale);
// Date, blank, time, blank, zone suffix.
std::string DateTimeText(const win::DateTimeFormat_t& format);
// Time, blank, zone suffix.
std::string TimeAndZoneText(const win::DateTimeFormat_t& format);
std::string DateText(const win::DateTimeFormat_t& format);
// "(UTC" offset ")", empty without an offset.
std::string ZoneSuffix(const win::DateTimeFormat_t& format);
// Signed hours, 3 significant digits below 10 and 4 from 10: "-6", "+5.5",
// "+10", "-12.75"; empty for 0.
std::string UtcOffsetText(double hours);
// "1 day 2:03:04", "0:01:35".
std::string TimeSpanText(const glo::TimeSpan_t& span);

}  // namespace fmt
