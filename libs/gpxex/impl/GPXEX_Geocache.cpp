/*
 * Turns the binding of a geocache element into the database's own records, converting its UTF-8
 * texts to wide strings. ReadGeocache fills a separate record field by field, with small helpers
 * for optional texts, people, descriptions and logs, and hands it to the waypoint at the end. Most
 * values stay text; only the coordinates of log points are parsed as numbers, through
 * LeadingNumber.
 */
#include "gpxex/impl/GPXEX_Geocache.h"

#include <charconv>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"

namespace gpxex {

double LeadingNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  // from_chars accepts a minus but neither a plus nor leading blanks, so both are passed over by
  // hand: " +1.5 km" reads as 1.5 and the rest is ignored.
  if (at < text.size() && text[at] == '+') ++at;
  double value = 0.0;
  const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

namespace {

// An absent element gives an empty optional, while a present one without text gives an empty
// string, so the two stay distinct.
template <class Optional_t>
vdb::GeocacheData_t::OptionalText_t OptionalText(const Optional_t& element) {
  if (!element.present()) return {};
  return glo::FromUtf8(*element);
}

// A person without an id gets an empty one, the same as an id written empty.
template <class Sequence_t>
std::vector<vdb::GeocacheData_t::TextPair_t> People(const Sequence_t& people) {
  std::vector<vdb::GeocacheData_t::TextPair_t> out;
  for (const auto& person : people)
    out.emplace_back(glo::FromUtf8(person), person.id().present() ? glo::FromUtf8(*person.id()) : std::wstring());
  return out;
}

// Case is ignored for ASCII letters, independent of locale: "True" and "TRUE" count, while "1" or
// a missing attribute does not.
bool IsHtml(const gpxgc10::Description_t& description) {
  if (!description.html().present()) return false;
  std::string text = *description.html();
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text == "true";
}

template <class Sequence_t>
std::vector<vdb::GeocacheData_t::FlaggedText_t> Descriptions(const Sequence_t& descriptions) {
  std::vector<vdb::GeocacheData_t::FlaggedText_t> out;
  for (const auto& description : descriptions) out.emplace_back(glo::FromUtf8(description), IsHtml(description));
  return out;
}

vdb::GeocacheData_t::Log_t ReadLog(const gpxgc10::Log_t& log) {
  vdb::GeocacheData_t::Log_t out;
  out.date = OptionalText(log.date());
  out.type = OptionalText(log.type());
  out.finders = People(log.finder());
  for (const auto& text : log.text())
    out.texts.emplace_back(glo::FromUtf8(text), text.encoded().present() ? glo::FromUtf8(*text.encoded()) : L"");
  for (const auto& point : log.log_wpt()) {
    // A point needs both coordinates; with one missing it is dropped.
    if (!point.lat().present() || !point.lon().present()) continue;
    // The try covers a single point, so a bad one costs neither the log nor its other points. The
    // push comes after both setters, so a half-set position is never stored.
    try {
      geo::Position_t position;
      position.SetLatitude(LeadingNumber(*point.lat()));
      position.SetLongitude(LeadingNumber(*point.lon()));
      out.waypoints.push_back(position);
    } catch (const glo::OutOfRange_t&) {
      // No position on Earth: one log position is not worth the import.
    }
  }
  out.id = OptionalText(log.id());
  return out;
}

}  // namespace

void ReadGeocache(vdb::Waypoint_t& waypoint, const gpxgc10::cache& cache) {
  // Filled apart from the waypoint: if a conversion throws, the waypoint keeps the geocache data
  // it had.
  vdb::GeocacheData_t data;
  data.name = OptionalText(cache.name());
  data.placedBy = OptionalText(cache.placed_by());
  data.owners = People(cache.owner());
  data.type = OptionalText(cache.type());
  data.container = OptionalText(cache.container());
  data.difficulty = OptionalText(cache.difficulty());
  data.terrain = OptionalText(cache.terrain());
  data.country = OptionalText(cache.country());
  data.state = OptionalText(cache.state());
  data.shortDescriptions = Descriptions(cache.short_description());
  data.longDescriptions = Descriptions(cache.long_description());
  data.encodedHints = OptionalText(cache.encoded_hints());
  // The grouping of the file is kept: two logs elements holding three logs and none become a list
  // of three and an empty list, not one merged list.
  for (const auto& logs : cache.logs()) {
    std::vector<vdb::GeocacheData_t::Log_t> list;
    for (const auto& log : logs.log()) list.push_back(ReadLog(log));
    data.logs.push_back(std::move(list));
  }
  for (const auto& bugs : cache.travelbugs()) {
    std::vector<vdb::GeocacheData_t::Travelbug_t> list;
    for (const auto& bug : bugs.travelbug()) {
      vdb::GeocacheData_t::Travelbug_t item;
      item.name = OptionalText(bug.name());
      if (bug.id().present()) item.id = glo::FromUtf8(*bug.id());
      if (bug.ref().present()) item.ref = glo::FromUtf8(*bug.ref());
      list.push_back(std::move(item));
    }
    data.travelbugs.push_back(std::move(list));
  }
  // The binding gives these three directly, with no presence to test. The two flags are kept as
  // written, not turned into booleans.
  data.id = glo::FromUtf8(cache.id());
  data.available = glo::FromUtf8(cache.available());
  data.archived = glo::FromUtf8(cache.archived());
  waypoint.geocache = std::move(data);
}

}  // namespace gpxex
