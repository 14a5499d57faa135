// The texts a web link builds for a selected item: its tokens walked in
// order, literals copied, value tokens replaced by a text of the item.

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "map/features/MAP_NearestFeatures.h"
#include "net/NET_Utilities.h"
#include "win/WIN_Locale.h"
#include "wlx/WLX_Binding.h"
#include "wlx/WLX_WebLinkFile.h"

namespace wlx {

namespace {

using OptText_t = glo::Optional_t<std::wstring>;

// A number as a wide string stream writes it by default: six significant
// digits, trailing zeros dropped, exponent form below 1e-4 with three
// exponent digits (8.3819e-008), in every locale.
std::wstring ShortDecimalText(double value) {
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  std::string text = stream.str();
  const std::size_t e = text.find('e');
  if (e != std::string::npos && e + 2 <= text.size()) {
    std::string digits = text.substr(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    text = text.substr(0, e + 2) + digits;
  }
  return std::wstring(text.begin(), text.end());
}

// Minutes and seconds: a blank that parts them from a degrees text before
// them, a zero below ten (tested before the value is cut to six digits).
std::wstring SexagesimalText(double value) {
  return std::wstring(L" ") + (value < 10.0 ? L"0" : L"") + ShortDecimalText(value);
}

enum class Part_t { kDefault, kOrientation, kSign, kDegrees, kDegreesFloor, kMinutes, kMinutesFloor, kSeconds,
                    kSecondsRound };

std::wstring CoordinateText(double d, bool latitude, Part_t part) {
  const double a = std::fabs(d);
  const double m = (a - std::floor(a)) * 60.0;
  const double s = (m - std::floor(m)) * 60.0;
  switch (part) {
    case Part_t::kDefault: return (d < 0 ? L"-" : L"") + ShortDecimalText(a);
    case Part_t::kOrientation: return d > 0 ? (latitude ? L"N" : L"E") : (latitude ? L"S" : L"W");
    case Part_t::kSign: return d < 0 ? L"-" : L"+";
    case Part_t::kDegrees: return ShortDecimalText(a);
    case Part_t::kDegreesFloor: return ShortDecimalText(std::floor(a));
    case Part_t::kMinutes: return SexagesimalText(m);
    case Part_t::kMinutesFloor: return SexagesimalText(std::floor(m));
    case Part_t::kSeconds: return SexagesimalText(s);
    case Part_t::kSecondsRound: return SexagesimalText(glo::RoundToInt(s));
  }
  return {};
}

struct CoordinateFormat_t {
  const wchar_t* name;
  bool latitude;
  Part_t part;
};

constexpr CoordinateFormat_t kCoordinateFormats[] = {
    {L"LAT_DEFAULT", true, Part_t::kDefault},
    {L"LAT_ORIENTATION", true, Part_t::kOrientation},
    {L"LAT_SIGN", true, Part_t::kSign},
    {L"LAT_DEGREES", true, Part_t::kDegrees},
    {L"LAT_DEGREES_FLOOR", true, Part_t::kDegreesFloor},
    {L"LAT_MINUTES", true, Part_t::kMinutes},
    {L"LAT_MINUTES_FLOOR", true, Part_t::kMinutesFloor},
    {L"LAT_SECONDS", true, Part_t::kSeconds},
    {L"LAT_SECONDS_ROUND", true, Part_t::kSecondsRound},
    {L"LON_DEFAULT", false, Part_t::kDefault},
    {L"LON_ORIENTATION", false, Part_t::kOrientation},
    {L"LON_SIGN", false, Part_t::kSign},
    {L"LON_DEGREES", false, Part_t::kDegrees},
    {L"LON_DEGREES_FLOOR", false, Part_t::kDegreesFloor},
    {L"LON_MINUTES", false, Part_t::kMinutes},
    {L"LON_MINUTES_FLOOR", false, Part_t::kMinutesFloor},
    {L"LON_SECONDS", false, Part_t::kSeconds},
    {L"LON_SECONDS_ROUND", false, Part_t::kSecondsRound},
};

struct AddressFormat_t {
  const wchar_t* name;
  const OptText_t& (map::NrstFeature_t::*part)() const;
};

constexpr AddressFormat_t kAddressFormats[] = {
    {L"ADDRESS_STREET", &map::NrstFeature_t::GetStreet},
    {L"ADDRESS_CITY", &map::NrstFeature_t::GetCity},
    {L"ADDRESS_ZIP", &map::NrstFeature_t::GetPostalCode},
    {L"ADDRESS_STATE", &map::NrstFeature_t::GetState},
    {L"ADDRESS_PHONE", &map::NrstFeature_t::GetPhoneNumber},
};

// The browser is started only for web addresses: a link file comes from
// anywhere, and any other text would be handed to the desktop's opener as
// a file or a program's scheme.
bool IsWebAddress(const std::wstring& url) {
  auto startsWith = [&url](std::wstring_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      wchar_t c = url[i];
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
      if (c != scheme[i]) return false;
    }
    return true;
  };
  return startsWith(L"http://") || startsWith(L"https://");
}

}  // namespace

OptText_t WebLinkFile_t::GetFormatValue(const std::wstring& format, const map::NrstFeature_t& selection) {
  const glo::NoCaseEqual_t equal(win::GetUserLocale());
  for (const CoordinateFormat_t& f : kCoordinateFormats) {
    if (!equal(format, f.name)) continue;
    if (!selection.position.IsSet()) return {};
    const geo::Position_t& p = selection.position.Get();
    return CoordinateText(f.latitude ? p.GetLatitudeDegrees() : p.GetLongitudeDegrees(), f.latitude, f.part);
  }
  if (equal(format, L"FEATURE_NAME")) {
    if (selection.label.empty()) return {};
    return selection.label;
  }
  for (const AddressFormat_t& f : kAddressFormats)
    if (equal(format, f.name)) return (selection.*f.part)();
  return std::wstring();
}

OptText_t WebLinkFile_t::ExpandTokens(const wlx1::TokenCollection_t& tokens, const map::NrstFeature_t& selection,
                                      bool urlMode) const {
  std::wstring text;
  for (const wlx1::TokenPtr_t& token : tokens.token) {
    OptText_t format;
    if (token.IsLiteral()) {
      text += token.GetLiteral().content.Get();
    } else if (token.IsLocalizedLiteral()) {
      text += SelectLocalizedString(token.GetLocalizedLiteral());
    } else if (token.IsValue()) {
      format = token.GetValue().format.Get();
    } else {
      format = SelectLocalizedFormat(token.GetLocalizedValue());
    }
    if (!format.IsSet()) continue;
    const OptText_t value = GetFormatValue(format.Get(), selection);
    if (!value.IsSet()) return {};
    text += urlMode ? net::CanonicalizeUrl(value.Get()) : value.Get();
  }
  return text;
}

OptText_t WebLinkFile_t::BuildName(const map::NrstFeature_t& selection) const {
  return ExpandTokens(GetWeblink().displayName, selection, false);
}

OptText_t WebLinkFile_t::BuildUrl(const map::NrstFeature_t& selection) const {
  OptText_t url = ExpandTokens(GetWeblink().url, selection, true);
  if (url.IsSet() && !IsWebAddress(url.Get())) return {};
  return url;
}

}  // namespace wlx
