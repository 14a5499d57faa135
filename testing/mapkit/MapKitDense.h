#pragma once
// mapkit: a dense generated map product for the renderers' tests and
// benchmarks and for browsing: a basemap, a grid of detail maps full of
// areas, roads, contours and points, one detail map with elevation data,
// and a marine chart of its own product. The same seed and density always
// give the same bytes.
//
// Geography (map units, 2^31 = 180 degrees): a cell is 0x10000 units
// square, one 512 x 512 tile at 128 units per pixel; a detail map is
// `cellsAcross` x `cellsAcross` cells, the grid `mapsAcross` x `mapsAcross`
// maps from (kDenseNorth, kDenseWest) east- and southward. The basemap
// reaches one map width beyond the grid on every side, so a view can show
// the basemap beside the detail maps.
//
// Every map has an empty highest level above the two described here (the
// engine never searches a map's highest level).
// Basemap (levels of 18 and 20 bits, one subdivision each): the product's
// background area (0x4B), one definition area (0x4A) per detail map
// labelled with its map id in decimal, lakes and woods, highways with
// shield labels, rivers and city points.
// Detail maps (levels of 22 and 24 bits; one subdivision over the map in
// the upper level, one per cell below): in every cell of the lower level
// its background area and about 300 x density areas of many categories,
// 600 x density lines (roads of seven classes with street names and shield
// codes, trails, rivers, railways and contours of the three classes, their
// labels the height in feet) and 150 x density labelled points of several
// categories; the upper level holds an eighth of that. The detail map
// nearest the grid's centre also has an elevation subfile over its level of
// 24 bits: one hill, so relief shading has slopes to darken.
// Marine chart (levels of 22 and 24 bits, its own product of map kind 0
// with the same basemap): water and land areas, depth contours, and in its
// last cell extended points: lights (type 0x101) whose detail record is a
// light with colour sectors, buoys (0x102) linked to navaid records, and one
// direction wedge point (0x107 subtype 13); a row of tide and current
// stations, one of each subtype 0 to 8 (MapKitStations.h); and at fixed places there
// (`DenseMarineRecords`) a coloured area, three styled lines, a navaid
// with three sectors and a chart's coverage area. Each names its records in its extended fields; the
// records lie in the RGN data after the object data. `DenseLight` lists
// what each light was written with.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitRoads.h"
#include "mapkit/MapKitTraffic.h"
#include "prodkit/ProdKit.h"

namespace mapkit {

constexpr std::int32_t kDenseNorth = 0x1C000000, kDenseWest = 0x02000000;
constexpr std::int32_t kDenseCell = 0x10000;
constexpr std::uint32_t kDenseBasemapId = 81000000;
constexpr std::uint32_t kDenseFirstDetailId = 81000001;  // row by row from the north-west
constexpr std::uint32_t kDenseMarineId = 81000900;
constexpr std::uint32_t kDenseProductKey = (0x51u << 16) | 1u;
constexpr std::uint32_t kDenseMarineProductKey = (0x51u << 16) | 2u;

struct DenseBox {
  std::int32_t north, east, south, west;
};

struct DenseOptions {
  std::uint32_t seed = 1;
  double density = 1.0;  // 1: about 300 areas, 600 lines and 150 points per cell
  int mapsAcross = 2;  // 1 to 20; beyond 8 the basemap holds no more lakes, roads and towns than at 8
  int cellsAcross = 2;  // 1 to 8
  // The chart drawn over other maps (an overlay map).
  bool marineOverlay = false;
  // The chart product says it has a card-installation coverage list.
  bool marineCardFlag = false;
  // A routable road network over the detail maps in place of their
  // objects: a square grid of `streetsPerCell` streets per cell and side,
  // every 8th grid line a main road and every 32nd a motorway (counted over
  // the whole grid, so roads go on across maps), every 5th street row one
  // way eastward. Motorways have nodes only where they cross each other,
  // at the maps' edges and at an interchange with every main road halfway
  // between two motorways (two ramps join the motorway to the main road's
  // nodes on either side); other roads pass under them. Neighbouring maps
  // share their edge nodes as boundary nodes with boundary tables; the
  // basemap carries the motorways as the bridge map. Off: the product keeps
  // its bytes.
  bool routable = false;
  int streetsPerCell = 8;
  // Routable: the grid's roads are drawn on the detail maps' upper level
  // too (the higher classes first while its one subdivision has room), so
  // that the coarser scales show them. Off: on the lowest level alone.
  bool upperLevelRoads = true;
  // Routable: the roads of each detail map (by its box, row and column) in
  // place of the street grid, and the basemap's bridge roads over the
  // grid's box (without them the basemap carries none). Empty: the grid.
  std::function<ClassicNetwork(const DenseBox& box, int row, int column)> detailRoads{};
  std::function<ClassicNetwork(const DenseBox& grid)> bridgeRoads{};
  // Routable: every detail map says it has coverage areas (TRE flags bit
  // 0) and carries a background area (0x4B) over each of its cells but the
  // north-west cell of the first map, which so lies inside that map's
  // bounds and outside its coverage. Off: the product keeps its bytes.
  bool coverageAreas = false;
  // The family's search index over the detail maps (DenseSearchIndex) with
  // its sort table, and the family files that name it: WriteDense then also
  // writes "dense.mdr.img" (the index "DENSEIDX.MDR" and "DENSEIDX.SRT"), the
  // family's map index "dense.idx", and a "dense.prd" whose family names
  // them and the traffic file by their paths in the folder. Off: the
  // product keeps its bytes.
  bool searchIndex = false;
};

// What a cell or a map holds, counted as written.
struct DenseCounts {
  std::size_t areas = 0, lines = 0, points = 0;
};

// A light of the marine chart as written: the position of its auxiliary
// record (a light's detail record, or a buoy's navaid record) and its one
// light with sectors. Positions are RGN file positions.
struct DenseLight {
  std::uint32_t label = 0;  // the point's label reference: the key
  std::int32_t lat = 0, lon = 0;
  bool navaid = false;      // a buoy linked to a navaid record rather than a light point
  std::uint32_t aux = 0;    // the record the point names
  std::uint8_t kind = 7, colour = 1, range = 10;  // kind 0: a navaid without a light
  std::uint32_t sectors = 0;  // 0: none (one sector round the circle)
  std::size_t sectorCount = 0;  // sectors with a colour
};

// The features of the chart's last cell written to show the marine records,
// at fixed places (positions in map units, (lat, lon)).
struct DenseMarineRecords {
  // An extended area (type 0x81 subtype 5) of fill kind 5 and colour code `areaColour`,
  // the rectangle `areaBox` (north, east, south, west).
  std::int32_t areaBox[4] = {};
  std::uint8_t areaColour = 0;
  // Extended lines (type 0x4D) from west to east at latitude lineLat[i]
  // between lineWest and lineEast: 0 a line of style kind 4 with ticks on
  // both sides and its own codes, linked to a record whose colour and
  // pattern codes are `linkedColour` and `linkedPattern`; 1 the same style
  // without the link; 2 a depth contour with a depth record (kind 2, unit
  // flags `depthFlags`, value `depthValue`).
  std::int32_t lineLat[3] = {}, lineWest = 0, lineEast = 0;
  std::uint8_t lineColour = 0, linePattern = 0, linkedColour = 0, linkedPattern = 0;
  std::uint32_t linkedRecord = 0, depthRecord = 0;
  std::uint16_t depthFlags = 0;
  std::int32_t depthValue = 0;
  // A navaid (type 0x102 subtype 1, record kind 4) whose navaid record (kind
  // 8, pattern, colour and topmark codes) has one light of three sectors:
  // 100-1200 red, 1200-2400 green, 2400-100 blue, range 25; and a clearance
  // record.
  std::int32_t navaidLat = 0, navaidLon = 0;
  std::uint32_t navaidLabel = 0, navaidRecord = 0, clearanceRecord = 0;
  std::uint8_t navaidPattern = 0, navaidColour = 0, navaidTopmark = 0;
  std::uint16_t clearanceFlags = 0;
  std::uint32_t clearance[4] = {};
  // A chart's coverage area (type 0x81 subtype 4, labelled `chartLabel`)
  // over `chartBox`, linked to the chart record `chartRecord` (value kind
  // 11, unit 2, the label after its head).
  std::int32_t chartBox[4] = {};
  std::uint32_t chartLabel = 0, chartRecord = 0;
  // A light point (0x101) whose detail reference is damaged (past the
  // subfile), and one whose record says it has 9 lights.
  std::uint32_t badReferenceLabel = 0, tooManyLightsLabel = 0;
  // The tide and current stations of subtypes 0 to 8 (mapkit's
  // ExampleStations) in the chart's last cell, by subtype, and a point of
  // type 29 and subtype 9 with the record of subtype 0.
  std::int32_t stationLat[10] = {}, stationLon[10] = {};
};

struct DenseMap {
  std::uint32_t id = 0;
  std::string fileName;  // "<8-digit id>.img"
  DenseBox box{};
  Map map;
  std::string image;  // the container's bytes
  DenseCounts level0, level1;
  std::vector<DenseCounts> cells;  // level 0, row by row
  bool elevation = false;
  // The routable product's roads as written, and where each went (its NET
  // reference and node offsets).
  ClassicNetwork network;
  std::vector<PlacedRoad> placed;
  // The indexed product's named streets: the label of street j of the map
  // ("STREET <id>-<j>"), which its search index names.
  std::vector<std::uint32_t> streetLabels;
  // The area records of each subdivision as written, in subdivision order.
  std::vector<Bytes> subdivisionAreas;
};

struct DenseProduct {
  DenseOptions options;
  DenseBox box{};  // the basemap's coverage
  DenseMap basemap;
  std::vector<DenseMap> details;  // row by row
  DenseMap marine;
  std::vector<DenseLight> lights;
  DenseMarineRecords records;
  std::string productFile, marineProductFile;
  // The product's traffic subfile: a few locations on every detail map.
  Traffic trafficDescription;
  std::string traffic;
  // With `searchIndex`: the index's bytes and the product file described
  // (WriteDense adds the family's paths to it).
  std::string searchIndex;
  prodkit::ProductFile productDescription;
};

DenseProduct GenerateDense(const DenseOptions& options);

// The search index of the product's detail maps: every map owns 25 streets,
// cities and points of interest per cell (MdrTileIndex), each named after
// its map id ("POI 81000001-0", ...). Each point of interest refers to a
// point its map holds in that cell (the cell's points in turn), so that a
// found one opens on the map, and each street to its road. On the indexed
// product (not a routable one) every point of a detail map's cells is a
// point of interest with a point-properties record: its name, the first
// street of its cell and a phone number "555<1000 + 100 x cell + n>" (n its
// place among the cell's points).
//
// The streets as the detail maps hold them (not on a routable product):
// street j of a map lies in its cell c = j / 25; with k = j mod 25 and the
// cell's north-west corner (N, W), streets k = 0-12 run west to east at
// latitude N - (k + 2) * 4096 from W + 4096 to W + 57344, streets k = 13-24
// north to south at longitude W + (k - 11) * 4096 from N - 4096 to
// N - 61440, so that every street of one direction crosses every one of
// the other at a shared point. Each is a residential street (line type 6)
// of one address interval with the even numbers 100-198 on its left side
// (side X) and the odd numbers 101-199 on its right, in city j + 1 of the
// map's city table ("CITY <id>-<j>", the index's city of the map).
constexpr std::uint32_t kDenseIndexPerCell = 25;
constexpr std::uint8_t kDenseStreetType = 6;
constexpr std::int32_t kDenseStreetStep = 4096;
Mdr DenseSearchIndex(const DenseProduct& product);

// A sparse product of 20 x 20 detail maps of one cell with the search
// index: 400 maps for the index trimmer's benchmark.
DenseOptions WideIndexedDenseOptions();

// The family files of a product with `searchIndex` written into the folder,
// by file name, the product file "dense.prd" that names them last.
std::vector<std::pair<std::string, std::string>> DenseFamilyFiles(const DenseProduct& product,
                                                                  const std::filesystem::path& folder);

// Writes "basemap.img", the detail maps, the chart, "dense.prd",
// "marine.prd" and the traffic subfile "dense.trf" into the folder (created when missing); the paths of the two
// product files are returned.
std::pair<std::filesystem::path, std::filesystem::path> WriteDense(const DenseProduct& product,
                                                                   const std::filesystem::path& folder);

// Writes the product and registers both products in the machine store
// file (created when missing) under their keys.
void InstallDense(const DenseProduct& product, const std::filesystem::path& folder,
                  const std::filesystem::path& machineStore);

// Makes the product directory read the products of that machine store
// file; the store's open status (0 when it opened).
unsigned UseMachineStore(const std::filesystem::path& machineStore);

}  // namespace mapkit
