#pragma once
// An open map tile of a product, its engine work area, the found objects and
// the search ranges over one map.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SearchIter.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Clearance.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapsDatabase.h"

namespace mpl {

// One engine map context, shared by a map and its copies; the last release
// closes every subfile the context still has open.
class MapWorkArea_t : public glo::RefCounter_t {
 public:
  MapWorkArea_t();
  ~MapWorkArea_t() noexcept(false) override;
  MapWorkArea_t(const MapWorkArea_t&) = delete;
  MapWorkArea_t& operator=(const MapWorkArea_t&) = delete;
  MDB_work_area_tag_type& GetContext() { return m_ctx; }

 private:
  MDB_work_area_tag_type m_ctx;
};

// What a search looks for: the resolution (bits per coordinate), the search
// area and the filter of the searched kind.
struct Criteria_t {
  std::uint8_t resolution = 24;
  geo::Box_t searchArea;  // empty: the whole world
  FeatureTypeFilter_t filter;
};

// Marine objects name their further records in a flag record (extended
// field 1): its flag word and up to four values. The access layer reads
// value 1 as the linked record and value 3 as the clearance record of every
// kind; the others as the kinds below say. References are RGN file
// positions; an absent value is -1.

struct Area_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint32_t id = 0;
  std::uint32_t label = 0;
  MDB_rect_type bounds{};
  std::vector<geo::Position_t> polygon;
  // From an extended area's first field: 5 filled with the map colour of
  // the colour code.
  std::uint8_t fillKind = 0;
  std::uint8_t colourCode = 0;
  // The linked auxiliary record (its colour code is the area's marine
  // colour class), -1 none.
  std::int32_t linkedRecord = -1;
  // The clearance record, -1 none.
  std::int32_t clearance = -1;
  // A marine area's value, from its linked record: the record's value kind
  // (2 a greatest depth, 3 a depth, 11 a chart, 13 a depth range), its unit
  // code and its value's 32 bits as stored; for kinds 11 and 13 also the
  // word after the record's head, the chart's label or the range's second
  // value. All 0 for an area without one (and for lines).
  struct Value_t {
    std::uint8_t kind = 0;
    std::uint8_t unit = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
  } value;
  // A land-survey area (type 147) carries its detail block as its
  // information record: 52 bytes whose first is the detail kind 19, then
  // (offset, width) the area value (4, 4), the township direction (8, 1),
  // township number (12, 4), township fraction (16, 1), range direction
  // (17, 1), range number (20, 4), range fraction (24, 1), range alternate
  // flag (25, 1), the state's meridian (26, 1) and the section number
  // (28, 2), little-endian. All zero for other areas.
  static constexpr std::size_t kSurveyBlockSize = 52;
  static constexpr std::uint8_t kSurveyKind = 19;
  std::array<std::uint8_t, kSurveyBlockSize> surveyBlock{};
  bool HasSurveyBlock() const { return surveyBlock[0] == kSurveyKind; }
  // True when the position (latitude, longitude in semicircles) lies inside
  // the outline, by the engine's ray test; a box across 180 degrees (east
  // below west) is tested with its longitude wrap.
  bool Contains(std::int32_t latitude, std::int32_t longitude) const;
};

struct Line_t : Area_t {
  bool direction = false;
  // The detail record (extended field 3): its kind (2 a depth) and
  // position, -1 none.
  std::uint8_t detailKind = 0;
  std::int32_t detailIndex = -1;
  // Flag-word bits 16-19 and 20-21: 4 the line's own colour code, pattern
  // code and tick side (0 none, 1 right, 2 left, 3 both) in value 2; 6 a
  // second colour code and pattern code in value 4. Each value holds the
  // colour code in its low byte, the pattern code in the next.
  std::uint8_t styleKind = 0;
  std::uint8_t patternCode = 0;
  std::uint8_t tickSide = 0;
  std::uint8_t secondColourCode = 0;
  std::uint8_t secondPatternCode = 0;
};

struct Point_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint32_t id = 0;
  std::int32_t label = 0;
  geo::Position_t position;
  // Where the optional fields of an extended point lie in the map (its
  // extended symbol among them); all absent for a classic point.
  MDB_ext_fields_type fields{4, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1};
  // The information index of a classic point (its label when it has no
  // label of its own), -1 none.
  std::int32_t info = -1;
  // Depth and height of a marine point: the record's kind first (3 a
  // height or depth, 2 a depth), the unit codes of its value, and the kind
  // of value the second unit code belongs to. All 0: none. Taken from the
  // detail record.
  struct Marine_t {
    std::uint8_t kind = 0;
    std::uint8_t unit = 0;
    std::uint8_t valueKind = 0;
    std::uint8_t secondUnit = 0;
    std::int32_t value = 0;
  } marine;
  // As for areas and lines.
  std::int32_t clearance = -1;
  // Flag-word bits 16-23 (4 with a linked record: a navaid point); the
  // linked record (the navaid record) in value 1.
  std::uint8_t recordKind = 0;
  std::int32_t linkedRecord = -1;
  // The detail record (value 2) and what it holds; a reference that does
  // not read leaves the record zero (kind 0, none).
  std::uint32_t detailReference = 0xFFFFFFFFu;
  MDB_aux_info_type detail{};
  // Value 4: the marine symbol code.
  std::optional<std::uint32_t> symbolCode;
  // The engine's extended value (MDB_get_point_ext_value), -1 none.
  std::int32_t extendedValue = -1;
  // A point on a road of the network: the engine's compact value (its
  // line, interval and side) and word; 0 and 0xFFFF for other points.
  std::uint32_t compactValue = 0;
  std::uint16_t compactWord = 0xFFFF;

  bool HasLinkedRecord() const { return recordKind == 4 && linkedRecord != -1; }
};

// The engine's record of a found point, for the engine's readers of it.
MDB_point_type ToEnginePoint(const Point_t& point);
// A UTF-16 text the engine left in a byte field of one of its records
// (ending at its first zero unit or at the field's end).
std::wstring WideOfRecordText(const char* field, std::size_t bytes);

// What the information of a station point (type 29) holds for the tide
// code: the engine's station point, which its marine readers take (type,
// subtype, the information reference, and the flags of the map's point
// information), and the label of the station's notes: the point's extended
// value, -1 none.
struct ExtendedPointInfo_t {
  MDB_station_point_type station{};
  std::int32_t notesLabel = -1;
};

// The elevation of a point in metres, when it has one: a marine height by
// its unit code; a spot height's label (0x63) read as feet; for manmade,
// water and land features (0x64-0x66) the number after the 0x1F in the
// label's full text (`fullLabel`, asked for only for these types); an
// isolated danger's (0x104, subtypes 8 and 12) value of kind 5 by its second
// unit code. Data the rules cannot read (an unknown unit code, a label that
// is no number) gives none.
glo::Optional_t<double> PointElevationOf(const Point_t& point, const std::wstring& label,
                                         const std::function<std::wstring()>& fullLabel);

// A city of the map: its label, region and country, -1 when it has none.
// A housing area of a map's Japanese address tables with the prefecture
// and city it lies in, by their record numbers.
struct JpnAddress_t {
  std::uint32_t prefecture = 0, city = 0, area = 0;
  bool operator==(const JpnAddress_t&) const = default;
};

struct CityInfo_t {
  std::int32_t label = -1;
  std::int32_t region = -1;
  std::int32_t country = -1;
  std::int32_t point = -1;  // object id of the city's point
};

// One part of a road line, as the search over a road's parts gives it:
// its line type and subtype and its points at the level it was read at.
// The road reference and label reference name its label.
struct RoadPart_t {
  std::uint16_t lineType = 0;
  std::uint8_t subtype = 0;
  std::vector<scposn_type> points;
  std::int32_t roadReference = -1;
  std::uint32_t label = 0xFFFFFFFF;
};

// Where a graph node lies on a road: its part and the point in that part,
// the distance from the road's start (map units), the node's position and
// its place among the road's node candidates (the first is 0).
struct LineInfo_t {
  std::uint32_t road = 0;
  std::uint32_t nodeId = 0xFFFFFFFF;
  std::uint16_t partIndex = 0;
  std::uint16_t pointIndex = 0;
  std::uint32_t distance = 0;
  geo::Position_t position{};
  std::uint16_t nodeIndex = 0;
};

class Map_t;

namespace impl {
// The engine's scratch records of a running search; a copy starts afresh.
struct PolySearchState_t {
  PolySearchState_t() = default;
  PolySearchState_t(const PolySearchState_t&) {}
  PolySearchState_t& operator=(const PolySearchState_t&) { return *this; }
  ~PolySearchState_t() { MDB_poly_clear(&line.poly); }
  MDB_uline_type line{};
};
struct PointSearchState_t {
  MDB_point_type point{};
};
template <class Item_t>
struct MapSearchFirst_t {
  using State_t = std::conditional_t<std::is_same_v<Item_t, Point_t>, PointSearchState_t, PolySearchState_t>;
  bool operator()(Map_t& map, const Criteria_t& criteria, State_t& state, Item_t& item) const;
};
template <class Item_t>
struct MapSearchNext_t {
  using State_t = typename MapSearchFirst_t<Item_t>::State_t;
  bool operator()(Map_t& map, State_t& state, Item_t& item) const;
};
// The walk over a road's parts keeps its place in its own copy of the road
// record.
struct RoadPartState_t {
  PolySearchState_t poly;
  MDB_ulnk_hdr_type road{};
};
struct RoadPartFirst_t {
  using State_t = RoadPartState_t;
  bool operator()(Map_t& map, const MDB_ulnk_hdr_type& road, State_t& state, RoadPart_t& item) const;
};
struct RoadPartNext_t {
  using State_t = RoadPartState_t;
  bool operator()(Map_t& map, State_t& state, RoadPart_t& item) const;
};
}  // namespace impl

template <class Item_t>
using MapSearchIter_t = glo::SearchIter_t<Map_t, Item_t, Criteria_t, impl::MapSearchFirst_t<Item_t>,
                                          impl::MapSearchNext_t<Item_t>>;

using RoadPartIter_t =
    glo::SearchIter_t<Map_t, RoadPart_t, MDB_ulnk_hdr_type, impl::RoadPartFirst_t, impl::RoadPartNext_t>;

template <class Item_t>
struct SearchRange_t {
  MapSearchIter_t<Item_t> first, last;
  MapSearchIter_t<Item_t> begin() const { return first; }
  MapSearchIter_t<Item_t> end() const { return last; }
};

class Map_t {
 public:
  // Closed: no work area, nothing of the engine touched.
  Map_t();
  // Opens at once (MdbException_t when the engine cannot).
  Map_t(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
        const std::wstring& sortFileName = {});
  // Copies share the work area and the engine handle: the last one closes.
  Map_t(const Map_t& other);
  Map_t& operator=(const Map_t& other);
  ~Map_t();

  // Opens the map in a new work area, with the sort table of that name (none
  // when empty) or sharing the settings of an open sort descriptor (its file
  // stays with its owner). The database and family go into the engine handle.
  void Open(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
            const std::wstring& sortFileName = {});
  void Open(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
            const MDB_srt_info_type& sortDescriptor);
  // Releases the work area, forgets the map information.
  void Close();
  bool IsOpen() const { return m_open; }

  // Getters of a closed map are failed checks.
  std::wstring GetName() const;
  std::uint32_t GetMapId() const;
  std::uint32_t GetProductKey() const { return m_productKey; }
  geo::Box_t GetBounds() const;
  MapsDatabase_t GetMapsDatabase() const;
  std::uint16_t GetCodePage() const;  // 1252 when the map names none
  std::uint8_t GetFirstLevel() const;
  std::uint8_t GetCoarsestResolution() const;
  const MDB_map_info_type& GetMapInfo() const;
  std::uint8_t GetResolution() const;
  geo::Box_t GetSearchArea() const;
  glo::Optional_t<geo::Box_t> GetExclusionBox() const;
  const FeatureTypeFilter_t& GetAreaFilter() const;
  const FeatureTypeFilter_t& GetLineFilter() const;
  const FeatureTypeFilter_t& GetPointFilter() const;
  bool HasElevationData() const;
  // Whether a level of the map with data holds contour lines
  // (GetContourLineFilter) or spot heights (points of type 99); the map's
  // resolution, search area and filters are as they were afterwards.
  bool HasContourData() const;
  glo::SmartPtr_t<MDB_user_hndl_type_struct> GetEngineHandle() const;
  // The text of a label reference with the engine's text options
  // (MDB_TXT_*); empty when the label has none.
  std::wstring GetLabelText(std::uint32_t label, std::uint32_t flags) const;
  MDB_work_area_tag_type* GetMdbContext() const;

  // Setters of a closed map do nothing.
  void SetResolution(std::uint8_t bits);
  // Also clears the exclusion box.
  void SetSearchArea(const geo::Box_t& area);
  void SetExclusionBox(const glo::Optional_t<geo::Box_t>& box);
  void SetAreaFilter(const FeatureTypeFilter_t& filter);
  void SetLineFilter(const FeatureTypeFilter_t& filter);
  void SetPointFilter(const FeatureTypeFilter_t& filter);
  void LoadElevationLevel(std::uint8_t bits);

  // The objects meeting the criterion (which becomes the map's resolution,
  // search area and filter of the kind).
  SearchRange_t<Area_t> FindAreas(const Criteria_t& criteria);
  // Criteria for area searches with the map's current resolution, search
  // area and area filter.
  Criteria_t MakeAreaCriteria() const;
  SearchRange_t<Line_t> FindLines(const Criteria_t& criteria);
  SearchRange_t<Point_t> FindPoints(const Criteria_t& criteria);

  // The information record of a point as the tide code reads it (request
  // flags as the engine takes them; the station reads ignore them).
  ExtendedPointInfo_t GetExtendedPointInfo(const Point_t& point, std::uint32_t flags) const;
  // The point's properties record (street address, phone, city, postal
  // code, exit and services) as the engine reads it with the text options
  // given; texts are UTF-16 unless the options ask for narrow text. A point
  // without a record (info -1) or a record that does not read raises
  // MdbException_t.
  void GetExtendedPointInfo(MDB_upinfo_type& out, const Point_t& point, std::uint32_t options) const;

  // The short form of a label, or its full text when the short form is empty.
  std::wstring GetLabelName(std::uint32_t label) const;
  // The label text of a found point with the engine's text options.
  std::wstring GetPointLabel(const Point_t& point, std::uint32_t flags) const;
  // Engine failures raise MdbException_t.
  CityInfo_t GetCityInfo(std::uint32_t city) const;
  // The map's own region and country tables, numbered from 1.
  std::uint32_t GetRegionCount() const;
  std::uint32_t GetCountryCount() const;
  // The name of region (country) n; empty for 0 or a number beyond the
  // table. A record that does not read raises MdbException_t.
  std::wstring GetRegionLabel(std::uint32_t n) const;
  std::wstring GetCountryLabel(std::uint32_t n) const;
  // Records of the Japanese address tables by the record numbers their
  // searches give; a record that does not read raises MdbException_t.
  MDB_jpn_prefecture_type GetJpnPrefecture(std::uint32_t n) const;
  MDB_jpn_city_type GetJpnCity(std::uint32_t n) const;
  MDB_jpn_housing_area_type GetJpnAddress(std::uint32_t n) const;
  // The housing areas named by record numbers (0: any), in record order:
  // the one given with all three, every area of the city, of every city of
  // the prefecture, or, without a prefecture, of every prefecture of the
  // map. A record that does not read raises MdbException_t.
  std::vector<JpnAddress_t> FindJpnAddresses(std::uint32_t prefecture, std::uint32_t city,
                                             std::uint32_t area) const;
  // The text of a postal-code id (0 is the map's empty code); an id the map
  // does not hold, or one that does not read, raises MdbException_t.
  std::wstring PostalCode(std::uint32_t id) const;
  // PointElevationOf with the point's label read in full from this map.
  glo::Optional_t<double> GetPointElevation(const Point_t& point, const std::wstring& label) const;
  // The clearances of a found object from the record its clearance index
  // names. A closed map is a failed check; an object without a record (-1)
  // or a record the engine cannot read raises MdbException_t with the
  // engine's status.
  void GetClearance(const Point_t& point, Clearance_t& clearance) const;
  void GetClearance(const Area_t& areaOrLine, Clearance_t& clearance) const;
  Clearance_t GetClearance(std::int32_t clearanceIndex) const;
  // The 16-bit product code of the map's information (the second flag
  // word of its TRE header); the renderers treat 29 and 31 as special
  // marine forms.
  std::uint16_t GetProductId() const;
  // A line's depth record: detail kind 2 with a position.
  bool HasDepthRecord(const Line_t& line) const { return line.detailKind == 2 && line.detailIndex != -1; }
  // Its flag word (bits 1 and 2 the unit code) and value; a closed map is a
  // failed check, engine failures raise MdbException_t.
  std::pair<std::uint16_t, std::uint32_t> GetDepthRecord(const Line_t& line) const;
  // The colour class of an area through its linked record, if it has one
  // that reads.
  std::optional<std::int32_t> GetAreaColourClass(const Area_t& area) const;
  // The colour and pattern codes of a line's linked record, if it has one
  // that reads.
  std::optional<std::pair<std::uint8_t, std::uint8_t>> GetLinkedLineCodes(const Line_t& line) const;

  // The records of objects by their object id (MdbException_t when the
  // engine cannot read one; a closed map is a failed check).
  Point_t GetPoint(std::uint32_t id) const;
  Line_t GetLine(std::uint32_t id) const;
  Area_t GetArea(std::uint32_t id) const;
  // The label texts of a line (its road's name where it has no label of its
  // own) and of an area, with the engine's text options.
  std::wstring GetLineLabel(const Line_t& line, std::uint32_t flags) const;
  std::wstring GetAreaLabel(const Area_t& area, std::uint32_t flags) const;
  // A point's depth in metres from its marine record, and the height or
  // depth of a contour line from its depth record or its label (a number of
  // feet). Data that does not read gives none.
  glo::Optional_t<double> GetPointDepth(const Point_t& point) const;
  glo::Optional_t<double> GetLineElevation(const Line_t& line, const std::wstring& label) const;
  glo::Optional_t<double> GetLineDepth(const Line_t& line, const std::wstring& label) const;
  // An area's depth in metres from its value: the value of kinds 2 and 3
  // read as a signed number, the range's first (shallow) value of kind 13
  // as an unsigned one; none for other kinds or an unknown unit code.
  glo::Optional_t<double> GetAreaDepth(const Area_t& area) const;

  // The callback the engine's long searches ask before each object they
  // look at (the nearest searches, the area and line walks); a false answer
  // stops the search, which then answers as if it found nothing. Null takes
  // it away. A closed map keeps none.
  void SetProgressCallback(MDB_progress_fn callback, void* data);

  // The nearest searches over the current search area and filters. Each
  // fills the caller's hits nearest first and answers false for a closed
  // map or when the engine finds nothing; other engine failures raise
  // MdbException_t.
  // Points: as many hits as `hits` holds (an empty entry has id 0); a name
  // keeps the points whose label contains it, compared without case.
  bool FindNearestPoints(const geo::Position_t& centre, std::vector<MDB_nearest_point_type>& hits,
                         const std::wstring& name);
  // Lines: as many hits as `hits` holds (an empty entry has id 0xFFFFFFFF),
  // each with the line's nearest point and its distance.
  bool FindNearestLines(const geo::Position_t& centre, std::vector<MDB_nearest_line_type>& hits);
  // The road junction nearest to the centre: where the lines meet, how far
  // it is, and the lines that meet there (the line filter becomes the
  // caller's). `options` bit 0 asks the engine for its second pass over the
  // lowest level, bit 2 for crossings between line points.
  struct Junction_t {
    geo::Position_t position;
    std::uint32_t distance = 0;
    std::vector<MDB_junction_type> lines;
  };
  bool FindNearestIntersection(const geo::Position_t& centre, Junction_t& junction, std::uint32_t options);
  // The area under the centre that passes the area filter, best first.
  bool FindNearestArea(const geo::Position_t& centre, Area_t& hit);
  // Every area under the centre that passes the area filter, in the map's
  // order, at most `limit`.
  std::vector<Area_t> FindAreasAt(const geo::Position_t& centre, std::size_t limit);
  // The street addresses on both sides of a line at one of its hits (none
  // when the line is no addressed road).
  glo::Optional_t<MDB_nrst_adr_type> GetLineAddressInfo(const MDB_nearest_line_type& hit);
  // The direction of the road of an address record at the record's
  // position, in semicircles (2^31 per pi) clockwise from north: the
  // direction of the road's segment nearest to it. False when the engine
  // cannot read the road; a closed map is a failed check.
  bool GetRoadDirection(const MDB_addr_match_type& address, std::int32_t& direction) const;
  // Roads of the network, at the current level. Engine failures raise
  // MdbException_t with the map id; a closed map is a failed check.
  // The road record of a road number (reversed: its parts last first); a
  // road number beyond 22 bits does not name a road of a level.
  void GetRoadRecord(std::uint32_t road, bool reversed, MDB_ulnk_hdr_type& record) const;
  // The road's parts in order.
  glo::SearchRange_t<RoadPartIter_t> FindRoadParts(const MDB_ulnk_hdr_type& road);
  // The index of a line object among the road's parts.
  std::uint16_t GetPartIndex(const MDB_ulnk_hdr_type& road, std::uint32_t lineObjectId) const;
  // Where a graph node lies on a road, at the map's lowest level; a node the
  // road does not reach raises MdbException_t.
  LineInfo_t GetLineInfo(std::uint32_t road, std::uint32_t nodeId) const;
  // The node's place among the road's node candidates (node id -1 is a
  // failed check).
  std::uint16_t GetNodeIndex(std::uint32_t road, std::uint32_t nodeId) const;
  // The label text of a line object and of a road part with the engine's
  // text options.
  std::wstring GetLabelAndId(const Line_t& line, std::uint32_t options) const { return GetLineLabel(line, options); }
  std::wstring GetLabelAndId(const RoadPart_t& part, std::uint32_t options) const;

  // A house number and its street as the map writes them.
  std::wstring FormatStreetAddress(std::int32_t number, std::uint8_t form, const std::wstring& street) const;

 private:
  MDB_work_area_tag_type& Ctx() const;
  void OpenIn(std::uint32_t productKey, const MapsDatabase_t& database, const std::wstring& mapName,
              const std::wstring& sortFileName, const MDB_srt_info_type* sharedSort);

  std::uint32_t m_productKey = 0;
  glo::SmartPtr_t<MapWorkArea_t> m_workArea;
  glo::SmartPtr_t<MDB_user_hndl_type_struct> m_handle;
  bool m_open = false;
  mutable glo::Optional_t<MDB_map_info_type> m_info;
};

// The engine rectangle of a box (the whole world for an empty one) and back.
MDB_rect_type ToEngineRect(const geo::Box_t& box);
geo::Box_t FromEngineRect(const MDB_rect_type& rect);

}  // namespace mpl
