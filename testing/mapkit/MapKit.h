#pragma once
// mapkit: writes small map tiles from a compact description in code, so that
// no test, benchmark or fuzzer needs a map from anywhere else.
//
// A map is a set of subfiles (TRE, RGN, LBL and the optional NET, NOD, DEM,
// MAR) written as separate files "<name>.<EXT>" or packed into the combined
// container "<name>.KMP". The writer knows the file layout on its own: it
// shares no structure or code with the map engine that reads the files.
//
// Layout rules of every subfile written here:
// - the common header (length, ten-character type, format word, creation
//   date) comes first;
// - a header field is written only when it starts inside the header length;
//   a field that starts inside but reaches beyond it is written whole, and the
//   data that follows begins after it;
// - sections follow the header in the order of the description; an empty
//   section is written as offset 0 and length 0;
// - every field that holds a file position is listed in Subfile::positions,
//   so that the container writer can relocate it.
// Coordinates are map units (2^31 = 180 degrees); the files store them as
// 24-bit values shifted right by 8.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mapkit {

using Bytes = std::string;

// Little-endian writing into a byte string that grows with zeros.
void Put(Bytes& bytes, std::size_t at, std::uint64_t value, int width);
// Put at the end.
inline void Append(Bytes& bytes, std::uint64_t value, int width) { Put(bytes, bytes.size(), value, width); }
std::uint64_t Get(const Bytes& bytes, std::size_t at, int width);

struct Date {
  std::uint16_t year = 2009;
  std::uint8_t month = 3, day = 14, hour = 10, minute = 20, second = 30;
};

// A raw header field for what a description has no name for.
struct Field {
  std::uint32_t offset;
  int width;
  std::uint64_t value;
};

struct Common {
  std::uint16_t headerLength;
  std::string type;  // ten characters, e.g. "KORVEX TRE"
  std::uint16_t format = 1;
  Date date{};
  std::vector<Field> fields{};  // written last, over anything else
};

struct Subfile {
  std::string ext;  // ".TRE", ".RGN" ...
  Bytes bytes;
  std::vector<std::uint32_t> positions;  // offsets of u32 file positions
};

// --- TRE ---------------------------------------------------------------------

struct Level {
  std::uint8_t number;
  std::uint8_t bits;
  std::uint16_t subdivisions;
  bool inherited = false;
};

struct Subdivision {
  std::uint32_t rgnOffset = 0;  // 28 bits
  std::uint8_t kinds = 0;       // bit 0 points, 1 indexed points, 2 lines, 3 areas
  std::int32_t lat = 0, lon = 0;
  std::uint16_t halfWidth = 1, halfHeight = 1;  // 15 bits each
  bool lastInChain = false;
  bool networkLines = false;
  std::uint16_t firstChild = 0;  // not written for the lowest level
};

struct OverviewRecord {
  std::uint8_t type;
  std::uint8_t level;
  std::uint8_t subtype = 0;
  std::uint8_t category = 0;  // category number + 1; 0 none
};

struct Overview {
  bool withSubtype = false;
  bool withCategory = false;
  std::optional<std::uint16_t> recordSize{};  // default: the fields' size
  std::uint8_t option = 0;
  std::vector<OverviewRecord> records{};
};

struct Tre {
  Common common{207, "KORVEX TRE"};
  std::int32_t north = 0x12345600, east = 0x0ABCDE00, south = 0x10000000, west = 0x0A000000;
  std::vector<Level> levels;  // in file order
  // Explicit records, or (when empty) one default record per subdivision the
  // levels count, the last of each level ending its chain.
  std::vector<Subdivision> subdivisions;
  std::uint32_t endWord = 0;  // the word after the last subdivision record
  std::uint32_t flags = 0, flags2 = 0;
  std::uint32_t mapId = 0;
  std::uint32_t value120 = 0;
  Overview lines{false}, areas{false}, points{true};
  // Extended-object (subdivision extension) section.
  std::uint16_t extRecordSize = 0;
  std::uint32_t extFlags = 0;
  std::vector<Bytes> extRecords;
  // Extended type list: one record size for all three kinds.
  std::uint16_t extTypeRecordSize = 3;
  std::vector<OverviewRecord> extLines, extAreas, extPoints;
  bool extTypesWithCategory = false;
  // Level selection section: one byte per entry, padded to the record size.
  std::uint16_t levelSelectionRecordSize = 1;
  std::vector<std::uint8_t> levelSelection;
  // Reference list: 3 bytes per entry, padded to the record size.
  std::uint16_t referenceRecordSize = 3;
  std::vector<std::uint32_t> references;
  std::uint8_t byte206 = 0;
};

// --- RGN ---------------------------------------------------------------------

struct RgnExtSection {
  Bytes data;
  std::uint32_t word2 = 0, word3 = 0, word4 = 0, flags = 0, word6 = 0;
};

struct Rgn {
  Common common{29, "KORVEX RGN"};
  Bytes data;
  RgnExtSection extAreas, extLines, extPoints;
  Bytes fifth;
  std::uint32_t flags = 0;
  // The block that follows the header when flags bit 0 is set: its length
  // word (14) and three words.
  std::optional<std::vector<std::uint32_t>> postWords;
  // Precision streams, laid out after the sections; their file position goes
  // into the first post-header word (which needs postWords).
  Bytes precision;
};

// --- LBL ---------------------------------------------------------------------

struct LblSection {
  Bytes data;
  std::optional<std::uint16_t> recordSize;  // u16 at +8
  std::optional<std::uint32_t> extra;       // u32 at +10
};

struct Lbl {
  Common common{196, "KORVEX LBL"};
  Bytes labels;
  std::uint8_t labelShift = 0;
  std::uint8_t encoding = 6;
  // Sections by the header offset of their group (31 countries, 45 regions,
  // 59 cities, 73 point index, 114 postal codes, 128 highways, 208 ...):
  // offset at +0, length at +4.
  std::map<std::uint32_t, LblSection> sections;
  std::uint16_t codePage = 0;
  std::uint16_t sortId1 = 0, sortId2 = 0;
  // Point properties (descriptor at 87: offset, length, shift byte, flags).
  Bytes pointProps;
  std::uint8_t pointPropsShift = 0;
  std::uint32_t pointPropsFlags = 0;
  // Postal points (group at 410: offset, length, flags; the header must
  // reach 422).
  Bytes postalPoints;
  std::uint32_t postalPointFlags = 0;
};

// --- NET, NOD ------------------------------------------------------------------

struct Net {
  Common common{100, "KORVEX NET"};
  Bytes roads;
  std::uint8_t roadShift = 0;
  Bytes roads2;
  std::uint8_t road2Shift = 0;
  Bytes index;
  std::uint16_t indexRecordSize = 0;
  std::uint8_t addressOption = 0, addressGateBase = 0;
  std::uint32_t flags = 0, classFlags = 0, permissions = 0;
  Bytes packed;
  std::uint8_t packedShift = 0;
  Bytes bitIndex;
  std::uint16_t bitIndexRecordBits = 0;
  Bytes last;
  std::uint16_t lastRecordSize = 0;
  std::uint32_t lastFlags = 0;
};

struct Nod {
  Common common{127, "KORVEX NOD"};
  Bytes section1;
  std::uint32_t flags = 0;
  std::uint8_t byte33 = 0, byte34 = 0;
  std::uint16_t word35 = 0;
  Bytes section2;
  Bytes section3;
  std::uint16_t section3RecordSize = 0;
  std::uint8_t byte59 = 0;
  std::uint8_t byte60 = 0, byte61 = 0;  // boundary tables: second table's level, precision flag
  Bytes section4;
  std::vector<std::uint32_t> outputWords;  // up to eight
  Bytes section5;
  std::uint16_t section5RecordSize = 0;
  Bytes section6;
  std::uint16_t section6RecordSize = 0;
  std::uint32_t word123 = 0;
  Bytes extraBlock;  // at header offset 127; its length goes to 47
};

// --- DEM -------------------------------------------------------------------------

struct DemLevel {
  std::uint8_t set = 0;  // 0 main, 1 alternative
  std::uint8_t level = 0;
  std::uint32_t tileWidth = 64, tileHeight = 64;
  std::uint32_t lastRowHeightMinus1 = 63, lastColWidthMinus1 = 63;
  std::uint16_t nearBound = 0;
  std::uint32_t columnsMinus1 = 0, rowsMinus1 = 0;
  std::uint16_t tileFlags = 0, tileRecordSize = 0;
  std::uint32_t tileTable = 0, dataBase = 0;
  std::int32_t west = 0, north = 0, latStep = 0x1000, lonStep = 0x1000;
  std::int16_t lowest = 0, highest = 0;
  // When not empty: the tile table and the coded data, laid out after the
  // level records; tileTable and dataBase then point at them.
  Bytes table{}, data{};
};

struct Dem {
  Common common{41, "KORVEX DEM"};
  std::uint32_t flags = 0;   // bits 0-1: 0 metres, 1 feet
  std::uint32_t flags2 = 0;  // bit 0: the alternative set exists
  std::uint16_t recordSize = 60;
  std::vector<DemLevel> levels;
};

// --- MAR -------------------------------------------------------------------------

struct MarSection {
  Bytes data;
  std::uint32_t recordSize = 0;
};

struct MarRecord {
  std::uint32_t firstWord = 0;
  std::uint32_t kind = 0;
  MarSection sections[5];
  Bytes section6;
  MarSection section7;
  std::uint8_t options[4] = {};
};

struct Mar {
  Common common{37, "KORVEX MAR"};
  std::uint32_t recordSize = 92;
  std::vector<MarRecord> records;
};

// --- sort file ---------------------------------------------------------------------

struct SrtDescriptor {
  std::uint16_t sortId1 = 0, sortId2 = 0, codePage = 0;
  std::uint32_t flags = 0;
  // Tables written after the descriptor, at offsets relative to it: the
  // single-byte records (for bytes 1, 2, ...), the expansion elements, the
  // contraction entries, the Unicode page table (32-bit offsets into the
  // Unicode records) and the Unicode records.
  Bytes single{};
  std::uint32_t singleRecordSize = 0;
  Bytes expansions{};
  std::uint32_t expansionCount = 0;
  std::uint32_t elementSize = 0;
  Bytes contractions{};
  std::uint32_t firstPage = 0, lastPage = 0;
  Bytes pageTable{};
  Bytes unicode{};
  std::uint32_t unicodeRecordSize = 0;
};

struct Srt {
  Common common{37, "KORVEX SRT"};
  std::uint16_t entrySize = 16;
  std::vector<SrtDescriptor> table1, table2;
};

// --- maps and the container -----------------------------------------------------------

struct Container {
  std::uint16_t headerLength = 53;
  std::string type = "KORVEX KMP";
  std::uint16_t format = 1;
  Date date;
  std::uint32_t flags = 0;
  // Raw directory entries by extension (".NET" ...), written instead.
  std::map<std::string, std::uint32_t> entries;
};

struct Map {
  std::string name = "12345678";
  Tre tre;
  Rgn rgn;
  Lbl lbl;
  std::optional<Net> net;
  std::optional<Nod> nod;
  std::optional<Dem> dem;
  std::optional<Mar> mar;
};

Subfile WriteTre(const Tre& tre);
Subfile WriteRgn(const Rgn& rgn);
Subfile WriteLbl(const Lbl& lbl);
Subfile WriteNet(const Net& net);
Subfile WriteNod(const Nod& nod);
Subfile WriteDem(const Dem& dem);
Subfile WriteMar(const Mar& mar);
Bytes WriteSrt(const Srt& srt);

// The container of the given subfiles, each position field relocated.
Bytes WriteContainer(const std::vector<Subfile>& subfiles, const Container& options = {});

std::vector<Subfile> WriteSubfiles(const Map& map);
// Every subfile but MAR (which lives only in the container) as its own file:
// "<name><ext>" -> bytes.
std::map<std::string, Bytes> SeparateFiles(const Map& map);
Bytes ContainerFile(const Map& map, const Container& options = {});

// A small map: levels 0 (24 bits), 1 (22), 2 (20) and 3 (18, the highest)
// with 4, 2, 1 and 1 subdivisions, overviews of a few points, lines and
// areas, and a LBL header with its label section.
Map SmallMap();

}  // namespace mapkit
