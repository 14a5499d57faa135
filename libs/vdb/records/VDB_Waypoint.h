#pragma once
// The waypoint record: everything of a waypoint but its key, with its two
// comparisons and its form in the document stream.

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/records/VDB_ContactInfo.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_GeocacheData.h"
#include "vdb/records/VDB_Thumbnail.h"
#include "vdb/records/VDB_TrackOptional.h"
#include "vdb/records/VDB_WaypointType.h"

namespace vdb {

// Symbol codes: 0 to 248 built in, 500 to 563 the user's own pictures.
inline constexpr std::int32_t kSymbolWaypoint = 18;
inline constexpr std::int32_t kSymbolFlagBlue = 141;
inline constexpr std::int32_t kLastBuiltInSymbol = 248;
inline constexpr std::int32_t kFirstCustomSymbol = 500;
inline constexpr std::int32_t kLastCustomSymbol = 563;
inline bool IsValidSymbol(std::int32_t symbol) {
  return (symbol >= 0 && symbol <= kLastBuiltInSymbol) || (symbol >= kFirstCustomSymbol && symbol <= kLastCustomSymbol);
}

class Waypoint_t {
 public:
  // The blank record of the readers: display mode 1, colour 0, symbol 141.
  Waypoint_t() = default;
  explicit Waypoint_t(const geo::Position_t& position) : position(position) {}
  // A waypoint of a device, an exchange file or a map feature. The comment
  // loses its trailing blanks and, as map texts come in capitals, is
  // rewritten in mixed case for the user's locale. Everything not given is
  // empty or absent, routeData -1.
  Waypoint_t(const geo::Position_t& position, const std::wstring& comment, const glo::Optional_t<double>& proximity,
             std::int32_t displayMode, std::int32_t color, std::int32_t symbol, const std::wstring& city,
             const std::wstring& state, const std::wstring& facility, std::uint8_t subclassCode,
             const glo::Optional_t<double>& depth, const std::wstring& streetAddress, const std::wstring& crossRoad,
             double ete, const std::vector<std::wstring>& links, const std::vector<ContactInfo_t>& phoneNumbers);

  // Exact equality. Modification time, ETE, route text, maneuver, route
  // data, thumbnail and geocache data take no part.
  bool operator==(const Waypoint_t& other) const;
  // The merge match: fields missing on either side are not compared;
  // positions within 325 semicircles; comments equal but for carriage
  // returns. Colour, facility and subclass code take no part.
  bool Matches(const Waypoint_t& other) const;

  // Stores the comment without trailing blanks (U+0020).
  void SetComment(const std::wstring& text);
  // Replaces the links; the thumbnail stays.
  void SetLinks(const std::vector<std::wstring>& list) { links = list; }
  // Replaces the links, then takes the thumbnail from the first link that
  // names an existing picture file (kept as it is when that is its path
  // already); no such link: no thumbnail. A picture that cannot be loaded
  // gives no thumbnail too.
  void SetLinksAndThumbnail(const std::vector<std::wstring>& list);

  // The names of the categories this waypoint belongs to, in category order
  // (the program's category names).
  std::vector<std::wstring> GetCategoryNames() const;
  std::vector<std::wstring> GetCategoryNames(const std::vector<std::wstring>& allNames) const;

  // The body of a 'W' record after the key. Writing at an older format
  // version writes the nearest value the version holds; reading fails the
  // stream on a value out of range and then leaves this record unchanged.
  // A display mode, colour or symbol that no reader accepts is written as
  // the blank record's (1, 0, 18), so a written document always reads back.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);
  // The same body read straight into this record, which must be blank (as
  // the default constructor makes it). A failed read leaves it half filled:
  // for readers that drop the record then.
  void ReadIntoBlank(DocContext_t& context);

  geo::Position_t position;
  std::wstring comment;
  // Proximity alarm distance in metres.
  glo::Optional_t<double> proximity;
  std::int32_t displayMode = kDisplaySymbolAndName;
  std::int32_t color = Color_t::kDefault;
  std::int32_t symbol = kSymbolFlagBlue;
  // Degrees Celsius.
  glo::Optional_t<double> temperature;
  // The last change; set by the insertion of a new waypoint. Nearly every
  // waypoint has one, so it is kept inline rather than in a heap cell.
  InlineOptional_t<glo::Time_t> modifiedTime;
  std::wstring city;
  std::wstring state;
  std::wstring facility;
  // The top five bits of a device waypoint's first subclass word.
  std::uint8_t subclassCode = 0;
  // Metres.
  glo::Optional_t<double> depth;
  // Two address lines are one text with "\n" between them.
  std::wstring streetAddress;
  std::wstring crossRoad;
  // Estimated time en route to the next point in seconds; 0 when unknown.
  double ete = 0.0;
  // What route calculation attaches to the points it makes.
  std::wstring routeText;
  glo::Optional_t<std::uint8_t> maneuver;
  std::int32_t routeData = -1;
  std::vector<std::wstring> links;
  // Bit i: member of category i.
  std::uint16_t categories = 0;
  std::vector<ContactInfo_t> phoneNumbers;
  std::wstring country;
  std::wstring postalCode;
  Thumbnail_t thumbnail;
  glo::Optional_t<GeocacheData_t> geocache;
  // Position samples averaged.
  glo::Optional_t<std::int32_t> samples;
  glo::Optional_t<glo::Time_t> expiration;
};

}  // namespace vdb
