#pragma once
// mapkit: the directory index of a map family (type "KORVEX MDR") written
// from a compact description: maps, cities, postal codes, streets, features,
// regions, countries, their lookups and cross tables, the string pool, and
// the header blocks. The description is also what tests compare the reader
// with: every record holds the values the reader must report.
//
// Layout: the header (its length decides which descriptors exist; a
// descriptor that starts inside the header is written whole), then the
// sections in the order of their numbers. Field widths follow the counts of
// the description: bytes(n) is 1 below 256, 2 below 65536, 3 below 2^24,
// else 4. Each section's flags choose its optional fields.

#include <cstdint>
#include <filesystem>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitObjects.h"

namespace mapkit {

int MdrBytes(std::uint64_t n);

// Strings of section 15, plain (NUL-terminated) or compressed with a code
// table (the bytes and a zero symbol); Add returns the string's offset.
class MdrStrings {
 public:
  MdrStrings() = default;
  explicit MdrStrings(const CodeTable& table) : m_table(table), m_encoder(table) {}
  std::uint32_t Add(const std::string& text);
  const Bytes& bytes() const { return m_bytes; }
  bool compressed() const { return m_encoder.has_value(); }
  // The code table of section 16 (size prefix included); empty when plain.
  Bytes CodeTableBytes() const;

 private:
  Bytes m_bytes;
  std::optional<CodeTable> m_table;
  std::optional<Encoder> m_encoder;
};

struct MdrCity {
  std::uint32_t map = 1;
  std::uint32_t index = 1;  // within the map
  bool indexFlag = false;   // the index field's top bit (flags & 0x200)
  std::uint32_t label = 0;
  std::uint16_t place = 0;          // flags & 4
  std::uint32_t string = 0;         // flags & 8
  std::uint32_t link = 0;           // flags & 0x100 (by count) or 0x800 (by offset)
  std::uint32_t reference = 0;      // flags & 0x400
  std::uint8_t flagsByte = 0xC0;    // flags & 0x1000: bit 7 principal
  std::uint32_t section44 = 0;      // flags & 0x2000
};

struct MdrPostalCode {
  std::uint32_t map = 1, index = 1, string = 0;
};

// A street of section 7, or a full record of sections 20 to 22.
struct MdrStreet {
  std::uint32_t map = 1;
  std::uint32_t label = 0;  // bit 23 starts a run of equal names
  std::uint32_t string = 0;
  std::uint8_t chars = 0;
  bool packedFlag = false;
  std::uint32_t bitSet = 0, further = 0;
};

// A short record of sections 20 to 22.
struct MdrShortStreet {
  std::uint32_t target = 0;
  bool first = false, second = false;
};

struct MdrPlaceStreets {
  std::uint32_t flags = 0;
  std::vector<MdrStreet> full;
  std::vector<MdrShortStreet> shorts;  // written when the flags ask for short records
  std::uint16_t shortSize = 2;
  Bytes packed;  // section 20 with packed lists: the lists as they stand
};

struct MdrPrefix {
  std::string prefix;  // cut or padded with zeros to the prefix length
  std::uint32_t first = 0;
};

struct MdrFeature {
  std::uint32_t map = 1;
  std::uint32_t subdivision = 0, index = 0;  // the object reference
  std::uint32_t label = 0;                   // as the reader reports it (bit 31 for a 3-byte bit 23)
  std::uint32_t place = 0;
  std::uint32_t string = 0;
  std::uint8_t flagsByte = 0xC0;
  std::uint32_t next = 0;
  std::uint32_t extra = 0;
};

struct MdrFeatureLabel {
  std::uint32_t label = 0;
  std::uint8_t flagsByte = 0;
};

struct MdrMapRegion {  // sections 13 and 23 (the last field a string or a label)
  std::uint32_t map = 1;
  std::uint16_t region = 0, country = 0;
  std::uint32_t last = 0;
};

struct MdrMapCountry {  // sections 14 and 24
  std::uint32_t map = 1;
  std::uint16_t country = 0;
  std::uint32_t last = 0;
};

struct MdrRegion {
  std::uint32_t firstMapRecord = 1;
  std::uint32_t string = 0;
  std::uint32_t link = 0;  // street link, or the principal number when not principal
  std::uint32_t firstCity = 0;
  std::uint32_t extra = 0;
  std::uint16_t extra16 = 0;
  std::uint8_t rByte = 0xC0;  // bit 7 principal, bit 6 second flag, 6-bit value
  std::uint32_t firstPostal = 0;
  std::uint32_t section44 = 0;
};

struct MdrCountry {
  std::uint32_t firstMapRecord = 1;
  std::uint32_t string = 0;
  std::uint32_t link = 0;
  std::uint32_t firstCity = 0;
  std::uint32_t firstRegion = 0;
  std::uint32_t extra = 0;
  std::uint16_t extra16 = 0;
  std::uint8_t rByte = 0xC0;
  std::uint32_t firstPostal = 0;
  std::uint32_t secondLink = 0;
};

// A section written as given (the descriptor's record size, flags and
// extra values as stated).
struct MdrRaw {
  Bytes bytes;
  std::uint32_t recordSize = 1;
  std::uint32_t flags = 0;
  std::uint32_t extra[2] = {0, 0};
};

struct MdrSurveyTable {
  std::uint32_t offset = 0, count = 0;
  std::uint16_t recordBits = 0;
  std::uint32_t flags = 0;
};

// Sections 35 to 38 are bit-packed and give their length in bits (so that
// length / record size counts the records); their records are written from
// these, each field with the width the reader derives from the counts.
struct MdrEuroPostalCode {  // section 35
  std::uint32_t point = 0;    // 0-based record of section 36
  std::uint8_t element = 0;
  std::uint32_t string = 0;   // flags & 1
  bool flag = false;          // flags & 2
};

struct MdrPostalPoint {  // section 36
  std::uint32_t map = 1;
  std::uint32_t offset = 0;   // (flags & 0x1F) + 1 bits
  std::uint32_t place = 0;    // region, or country with flags 0x20
};

// The tables of the land-survey block, bit-packed like sections 35 to 38.
struct MdrSurveyState {
  std::uint32_t string = 0;  // flags & 1
  std::uint8_t meridian = 0;
  std::uint32_t map = 1;
  std::uint32_t areaReference = 0;
  std::uint32_t firstTownship = 0;
};
struct MdrSurveyTownship {
  std::uint8_t direction = 0, fraction = 0;
  std::uint16_t number = 0;
  std::uint32_t firstRange = 0;
};
struct MdrSurveyRange {
  std::uint8_t direction = 0, fraction = 0;
  bool alternate = false;
  std::uint16_t number = 0;
  std::uint32_t firstSection = 0;
};
struct MdrSurveySection {
  std::uint16_t number = 0;
  std::uint32_t firstArea = 0;
};
struct MdrSurveyArea {
  std::uint32_t map = 1;
  std::int32_t north = 0, east = 0, south = 0, west = 0;  // whole multiples of 256
  std::uint16_t value = 0;
};
struct MdrSurvey {
  std::uint32_t stateFlags = 0;  // 1: string offsets
  std::uint32_t areaFlags = 0;   // bits 0-3: value width - 1
  std::vector<MdrSurveyState> states;
  std::vector<MdrSurveyTownship> townships;
  std::vector<MdrSurveyRange> ranges;
  std::vector<MdrSurveySection> sections;
  std::vector<MdrSurveyArea> areas;
};

// A generic sub-index of section 41: its entries bit-packed in the order
// given, each field of its width (0: absent; the name fields only with
// their flags), written after the sections.
struct MdrSubIndexEntry {
  std::uint32_t map = 1;
  std::uint32_t secondName = 0, firstName = 0;
  std::uint32_t item = 0, value = 0, flags = 0;
  std::uint32_t lat = 0, lon = 0;
  std::uint32_t filter1 = 0, filter2 = 0;
};
struct MdrSubIndex {
  int wMap = 4, wName = 24, wCoord = 0, wItem = 0, wE = 0, wD = 0, wF = 0, wG = 0;
  bool hasFirstName = true, hasSecondName = false;
  std::vector<MdrSubIndexEntry> entries;
  std::optional<std::uint32_t> length;  // the stored length in bytes (default the entries')
};

// The records a map owns, by list kind: 0 MDR11, 1 MDR10 (as many as its
// MDR11 list), 2 MDR7, 3 MDR5, 4 MDR6, 5 MDR20, 6 MDR21, 7 MDR22, 8 MDR35;
// and its second MDR22 list. Written after the sections as the map's
// sub-header (70 bytes: u16 length, then per kind a u32 offset from the
// sub-header's start and a u32 count, kind 1 sharing kind 0's count) and,
// for MDR1 records of 12 bytes or more, its second block (u16 length, u32
// offset, u32 count), each followed by its lists. A list's numbers take the
// bytes of its section's record count (none for an empty section).
struct MdrMapLists {
  std::vector<std::uint32_t> lists[9];
  std::vector<std::uint32_t> secondMdr22;
  std::optional<std::uint16_t> subHeaderLength;   // as stored (default 70)
  std::optional<std::uint16_t> secondBlockLength;  // as stored (default 10)
};

// A record of a type table (sections 2, 3, 4, 32, 33): its first byte the
// type, its last the subtype, the bytes between a pattern of the record's
// place.
struct MdrTypeRecord {
  std::uint8_t type = 0, subtype = 0;
};
struct MdrTypeTable {
  std::uint16_t recordSize = 2;
  std::uint32_t flags = 0;
  std::vector<MdrTypeRecord> records;
};

// Sections 30 and 31: records, then a tail block written after the sections
// whose place and length the descriptor's two extra words give.
struct MdrTailedSection {
  std::uint16_t recordSize = 4;
  std::uint32_t flags = 0;
  Bytes records;
  Bytes tail;
};

struct Mdr {
  Common common{708, "KORVEX MDR"};
  std::uint16_t codePage = 1252, sortId = 1, sortVersion = 1;
  std::vector<std::uint32_t> maps;  // section 1, ascending ids
  std::uint16_t mapRecordSize = 4;  // at least 8 with map lists
  std::uint32_t mapFlags = 0;       // bit 0x1 added with map lists
  std::vector<MdrMapLists> mapLists;  // per map of section 1, when given
  std::map<int, MdrTypeTable> typeTables;  // 2, 3, 4, 32, 33
  std::map<int, MdrTailedSection> tailed;  // 30, 31
  std::uint32_t cityFlags = 0;
  std::vector<MdrCity> cities;
  std::uint32_t postalFlags = 0;
  std::vector<MdrPostalCode> postalCodes;
  std::uint32_t streetFlags = 0;
  std::vector<MdrStreet> streets;
  std::uint32_t streetPrefixFlags = 0;  // bits 8-15 the prefix length
  std::uint16_t streetPrefixSize = 0;   // 0: prefix length + bytes(streets)
  std::vector<MdrPrefix> streetPrefixes;
  std::uint16_t groupSize = 3;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> groups;         // section 9
  std::vector<std::pair<std::uint8_t, std::uint32_t>> featuresByType; // section 10
  std::uint32_t featureFlags = 0;
  std::vector<MdrFeature> features;
  std::uint32_t featurePrefixFlags = 0;
  std::uint16_t featurePrefixSize = 0;
  std::vector<MdrPrefix> featurePrefixes;
  std::vector<MdrMapRegion> regionLookups;     // 13
  std::vector<MdrMapCountry> countryLookups;   // 14
  MdrStrings strings;                          // 15, 16
  std::optional<std::uint16_t> codeTableRecordSize;  // 16: record size (default the whole table)
  Bytes subTables;                             // 17
  std::uint32_t subTableExtra = 0;
  MdrPlaceStreets byCity, byRegion, byCountry; // 20, 21, 22
  std::vector<MdrMapRegion> mapRegions;        // 23
  std::vector<MdrMapCountry> mapCountries;     // 24
  std::uint16_t citiesByCountrySize = 2, regionsByCountrySize = 2, citiesByRegionSize = 2;
  std::vector<std::uint32_t> citiesByCountry, regionsByCountry, citiesByRegion;  // 25, 26, 27
  std::uint32_t regionFlags = 0;
  std::vector<MdrRegion> regions;              // 28
  std::uint32_t countryFlags = 0;
  std::vector<MdrCountry> countries;           // 29
  std::vector<MdrFeatureLabel> featureLabels;  // 34
  std::uint32_t section44Count = 0;            // records of one byte
  std::uint32_t countryPairFlags = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> countryPairs;  // 46: (first, second)
  std::uint32_t euroPostalFlags = 0;  // section 35
  std::vector<MdrEuroPostalCode> euroPostalCodes;
  std::uint32_t postalPointFlags = 0;  // section 36
  std::vector<MdrPostalPoint> postalPoints;
  std::uint16_t euroByRegionBits = 0, euroByCountryBits = 0;  // 0: the width of the count of section 35
  std::vector<std::uint32_t> euroByRegion, euroByCountry;      // 37, 38
  std::vector<MdrSubIndex> subIndexes;  // section 41 when given
  // Its record size: 20 bytes of fields, then bytes 0xA0 + i (record k adds k).
  std::uint32_t subIndexRecordSize = 20;
  std::uint32_t subIndexFlags = 0;     // its flags: bits 0-2 the collation (0 sort order, 1 natural)
  std::map<int, MdrRaw> raw;  // any other section (2-4, 18, 19, 30-33, 39-41, 44; 35-38 as they stand)
  std::uint32_t value616 = 0, value620 = 0, value640 = 0;
  std::optional<std::vector<MdrSurveyTable>> survey;  // the land-survey block
  std::optional<MdrSurvey> surveyRecords;  // its tables, written after the block (their descriptors then follow them)
  std::optional<std::uint16_t> surveyLength;           // its stored length (default 72)
  std::uint32_t triples[3][3] = {};
  std::string headerString;  // at the offset of header offset 704
  // The string whose offset header offset 620 holds (value620 otherwise),
  // written after everything else with its zero.
  std::optional<std::string> string620;
};

// The subfile; after writing, offsets[n] holds the section's offset.
Bytes WriteMdr(const Mdr& mdr, std::map<int, std::uint32_t>* offsets = nullptr);

// A sort file with one descriptor of the id and version, code page 1252:
// the companion a directory names.
Bytes MdrSortFile(std::uint16_t sortId, std::uint16_t version, std::uint16_t codePage = 1252);

// A sort file whose one descriptor (code page 1252) gives every byte its
// own primary weight, except that lower-case letters weigh as their capitals
// and each byte of `equal` weighs as the letter it is paired with. The
// descriptor's flags word is `flags` (2: three strengths).
Bytes MdrFoldingSortFile(std::uint16_t sortId, std::uint16_t version,
                         const std::vector<std::pair<std::uint8_t, std::uint8_t>>& equal, std::uint32_t flags = 2);

// A prefix sub-table of section 17: plain records (prefix, 1-based target)
// or, for a table sliced by region or country, the slices as they stand.
struct MdrSubTableRecord {
  std::string prefix;  // cut or padded with zeros to the prefix length
  std::uint32_t target = 0;
};

struct MdrSubTable {
  std::uint16_t flags = 0;             // as stored
  std::optional<std::uint16_t> second;  // sliced tables: the word after the flags
  std::vector<MdrSubTableRecord> records;
  Bytes body;  // sliced tables: written after the second word
};

// The flags word of plain records with a prefix length and target width (1
// to 4 bytes); the record size is the sum unless given.
std::uint16_t MdrSubTableFlags(int prefixLength, int targetWidth, int recordSize = 0);
// The records of a table with that flags word, one after another.
Bytes MdrSubTableRecords(std::uint16_t flags, const std::vector<MdrSubTableRecord>& records);
// Section 17: each table's length as a variable-length number, then its
// body (flags word, second word, records).
Bytes MdrSubTables(const std::vector<MdrSubTable>& tables);

// Generated names for searches over large indexes: letters of which the
// accented E (0xC9) weighs as E under MdrFoldingSortFile(.., {{0xC9, 'E'}}),
// sorted by their primary form, each of one of three maps.
struct MdrNames {
  std::vector<std::string> names;
  std::vector<std::uint32_t> maps;
};
// The primary form of a name under that sort file.
std::string MdrPrimary(std::string name);
// Names of 2 to `longest` letters.
MdrNames MdrGenerateNames(std::size_t count, unsigned seed, unsigned longest = 5);
// True when name i starts a run of equal primary forms.
bool MdrStartsRun(const MdrNames& names, std::size_t i);
// A family of three maps whose street table (with run marks and strings)
// holds `streets` and whose city table `cities`; sub-table 1 of section 17
// holds the streets' 2-byte prefixes, sub-table 2 the cities'.
Mdr MdrNameFamily(const MdrNames& streets, const MdrNames& cities);

// The family's streets split over regions (street i to region
// (7i + i / 3) mod regions): section 21 holds each region's streets in name
// order as short records naming section 7, and the next sub-table of
// section 17 is sliced by region, each slice of 2-byte prefixes with
// targets relative to the region's first street. The same over countries
// (section 22).
struct MdrRegions {
  std::vector<MdrNames> streets;     // of each region, in order
  std::vector<std::uint32_t> links;  // each region's first entry in section 21
};
MdrRegions MdrAddRegions(Mdr& family, const MdrNames& streets, std::size_t regions);
MdrRegions MdrAddCountries(Mdr& family, const MdrNames& streets, std::size_t countries);

// The search index of a family as its maps database holds it: the
// directory "<name>.MDR" and, with `withSort`, the sort file of the same
// name with the descriptor the directory names (MdrFoldingSortFile without
// pairs: each letter its own weight, lower case as upper). As files of a bundle
// folder, or as an image of one partition.
std::vector<std::pair<std::string, Bytes>> MdrIndexFiles(const std::string& name, const Mdr& mdr, bool withSort);
Bytes MdrIndexImage(const std::string& name, const Mdr& mdr, bool withSort);
void WriteMdrIndexFolder(const std::filesystem::path& folder, const std::string& name, const Mdr& mdr,
                         bool withSort);

// Features for the feature search: in name order, each of a map, a type
// and subtype, a flags byte (bit 7, bit 6, the 6-bit language code) and a
// place reference as stored (2 bytes: 0 none, 1 to 3 a city of the map's
// lookups, 0x4001 and 0x4002 a region, 0x8000 | n city record n).
struct MdrFeatureSpec {
  std::string name;
  std::uint32_t map = 1;
  std::uint8_t type = 2, subtype = 0;
  std::uint8_t flagsByte = 0xC0;
  std::uint32_t place = 0;
};

// The places of a feature family. Each of the three maps has cities 1 to 3
// (section 13, city c in region 1 + c mod 2) and regions 1 and 2 (section
// 14); the city table holds AMSTEL (maps 1 and 2, one run), BERG and DELFT
// (its place region 1 of map 3).
inline constexpr const char* kMdrFeatureCities[] = {"NORTH", "SOUTH", "EAST"};
inline constexpr const char* kMdrFeatureRegions[] = {"HOLLAND", "ZEELAND"};
inline constexpr const char* kMdrFeatureCityRecords[] = {"AMSTEL", "AMSTEL", "BERG", "DELFT"};
inline constexpr std::uint16_t kMdrFeatureCityPlaces[] = {1, 1, 2, 0x4001};

// A family of three maps whose feature table holds the features with
// strings, flags bytes and place references; their categories by type
// (sections 9 and 10) and, for every type of the key table, by key (18 and
// 19), each with its run marks; a prefix index of one-byte prefixes
// (section 12); and the place tables above.
Mdr MdrFeatureFamily(const std::vector<MdrFeatureSpec>& features);
// An object of a map as its ids count them: the subdivision (from 1) and
// the object's number in it (from 1).
struct MdrObjectRef {
  std::uint32_t subdivision = 1, index = 1;
};
// The family of MdrFeatureFamily whose feature i is the object objects[i]
// of its map, so that a found feature can be read from a map written
// beside the directory (MdrFeatureFamily's own references name no object).
Mdr MdrFeatureFamilyOnObjects(const std::vector<MdrFeatureSpec>& features, const std::vector<MdrObjectRef>& objects);
// `count` features of names of 1 to `longest` letters A to E (sorted), types
// 2, 3, 9 and 14, subtypes 0 to 4, some with languages 1 to 3 and their
// flag bits, and every kind of place.
std::vector<MdrFeatureSpec> MdrGenerateFeatures(std::size_t count, unsigned seed, unsigned longest = 4);
// The key of a type and subtype (0 for a type outside the key table).
std::uint16_t MdrFeatureKey(std::uint8_t type, std::uint8_t subtype);

// Entries of `width` bits each, least significant bit first, as the packed
// street lists of section 20 hold them.
Bytes PackedEntries(const std::vector<std::uint32_t>& entries, int width);

}  // namespace mapkit
