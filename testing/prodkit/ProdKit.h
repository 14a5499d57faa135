#pragma once
// prodkit: writes the product file of an installed map product and its
// registration in a machine store, from a description in code. The byte
// layout is written here field by field on its own, so the tests of the
// reader compare two independent readings of the layout.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace prodkit {

using Bytes = std::string;

struct Box {
  std::int32_t north, east, south, west;
};

struct Family {
  std::uint16_t id = 1;
  std::string name = "Family";
  std::uint32_t searchIndexKind = 0;
  std::vector<std::string> paths = std::vector<std::string>(8);  // UTF-8, "" absent
};

// A family whose search index is the image file (kind 0) or bundle folder
// (kind 1) at the path, with the map index file when one is given.
Family SearchIndexFamily(std::uint16_t id, const std::filesystem::path& index, std::uint32_t kind,
                         const std::filesystem::path& mapIndex = {});

struct Attribution {
  bool image = false;
  std::string text;
  std::uint8_t show = 0x0F;
  float widthInches = 0;
};

// Every field of the product record, with the reader's defaults.
struct Product {
  std::uint32_t key = 0x00010001;
  std::string name = "Product";
  std::uint16_t version = 100;
  std::string folder;
  std::string basemap;
  std::uint32_t storageKind = 0;
  std::string diskLabel;
  bool card = false, printDisabled = false;
  std::uint32_t productType = 0;
  bool marine = false, hasBasemap = false, hasDetailMaps = false;
  std::uint8_t minimumDetailLevel = 0;
  bool basemapAreas = true, basemapLines = true, basemapPoints = true;
  bool keepBasemapVisible = false, layered = false, hasElevation = false, cardCoverage = false, selectorFlag = false;
  std::optional<Box> box;
  bool boundsFromBasemap = false;
  std::optional<double> referenceLatitude;
  std::optional<std::pair<std::int32_t, std::int32_t>> zoomRange;
  bool routingCapable = false, routingDisabled = false, routingWithheld = false, keepRoutingParameters = false;
  std::uint8_t nodeBits = 0;
  bool hasMapsEntry = false, mapsListedByDatabase = false, notBelowCoarsestLevel = false;
  std::uint32_t style = 0;
  std::string typeFile;
  std::uint32_t codePage = 1252, routingValue = 10000;
  std::optional<std::uint16_t> productValue;
  std::uint32_t imageFormat = 0, dataDate = 0;
  std::string attributionFolder;
  std::vector<Attribution> attributions;
};

struct Subfile {
  std::string name;
  std::uint32_t size;
};

struct Region {
  bool leaf = true;
  std::uint32_t id = 0;
  std::string name;
  std::uint32_t productId = 0;
  std::optional<std::uint32_t> parent;
  // Leaf only.
  std::uint16_t mapNumber = 0;
  std::uint8_t flags = 0;
  std::optional<Box> box;
  std::uint32_t value = 0;
  std::optional<std::uint32_t> size;  // the subfiles' sum when not given
  std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;
  std::vector<Subfile> subfiles;
  // Composite only.
  std::vector<std::uint32_t> children;
};

struct ProductFile {
  Family family;
  Product product;
  std::vector<Region> regions;
};

// A tile of the product with its subfiles, in the area region `parent`
// when one is given.
Region TileRegion(std::uint32_t id, const std::string& name, std::uint32_t productId,
                  std::optional<std::uint32_t> parent, std::vector<Subfile> subfiles);
// An area region (not a leaf) of the product.
Region AreaRegion(std::uint32_t id, const std::string& name, std::uint32_t productId);
// A product of the family in the key's high 16 bits, its maps in the
// folder, with no regions yet.
ProductFile NamedProduct(std::uint32_t key, const std::string& name, const std::filesystem::path& folder);

// The payload forms and the framed file.
Bytes FamilyBytes(const Family& family);
Bytes ProductBytes(const Product& product);
Bytes RegionBytes(const Region& region);
Bytes Record(std::uint8_t type, const Bytes& payload);
Bytes ProductFileBytes(const ProductFile& file);
void WriteProductFile(const std::filesystem::path& path, const ProductFile& file);

// Registers a product in the machine store file (created when missing):
// HKEY_LOCAL_MACHINE\Software\Korvex\Products\<id> with "Name" and
// "ProductFile". Throws std::runtime_error when the store cannot be written.
void RegisterProduct(const std::filesystem::path& machineStore, std::uint32_t id, const std::string& name,
                     const std::filesystem::path& productFile);

}  // namespace prodkit
