#pragma once
// An installed map product: its record from the product file, its region
// directory and what it works out once per run (reference latitude).
//
// Product record form, one field sequence (integers little-endian, strings
// zero-terminated UTF-8, flags one byte); the defaults are those of a
// default-constructed ProductRecord_t:
//    1 u32 product key (high 16 bits the family)   2 string name
//    3 u16 version (hundredths)                    4 string folder (relative
//      folders are taken from the product file's folder)
//    5 string basemap field                        6 u32 storage kind (0-5)
//    7 string disk label                           8 card product
//    9 print disabled                             10 u32 product type code
//   11 marine (map kind 0 when set, else 2)       12 has basemap
//   13 has detail maps                            14 u8 minimum detail level
//   15 basemap areas, lines, points with detail maps (1 each)
//   16 keep basemap visible (0)                   17 layered maps
//   18 has elevation                              19 has card coverage list
//   20 selector flag                              21 coverage box (as regions)
//   22 bounds from basemap                        23 u8 present, f64 reference latitude
//   24 u8 present, i32 minimum, i32 maximum zoom  25 routing capability, routing disabled
//   26 routing data withheld                      27 keep routing parameters, u8 node bits,
//                                                    has maps entry
//   28 maps listed by their database              29 maps not used below their coarsest level
//   30 u32 style                                  31 string type file
//   32 u32 code page (1252), u32 routing value (10000)
//   33 u8 present, u16 product value              34 u32 image format marker
//   35 u32 data date (seconds since 1970, 0 unknown)
//   36 string attribution image folder, u16 entry count, per entry: u8 image,
//      string text or image file, u8 show flags (bits 0-3), f32 width in inches

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "tdb/TDB_Family.h"
#include "tdb/TDB_Region.h"

namespace tdb {

// The product's attribution and copyright entries, in order.
struct Copyright_t {
  enum Show_t : std::uint8_t { kScreenBasic = 1, kScreenDetail = 2, kPrintBasic = 4, kPrintDetail = 8 };
  struct Entry_t {
    bool isImage = false;
    std::wstring text;  // the text, or the image's file name
    std::uint8_t show = kScreenBasic | kScreenDetail | kPrintBasic | kPrintDetail;
    float widthInches = 0;
    friend bool operator==(const Entry_t&, const Entry_t&) = default;
  };
  glo::Optional_t<std::wstring> imageFolder;
  std::vector<Entry_t> entries;
};

struct ZoomRange_t {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
};

struct ProductRecord_t {
  enum StorageKind_t : std::uint32_t { kImageFiles = 0, kBundles = 1, kCardMaxKind = 5 };

  ProductId_t key = 0;
  std::wstring name;
  std::uint16_t version = 0;
  std::wstring folder;
  std::wstring basemap;
  std::uint32_t storageKind = kImageFiles;
  std::wstring diskLabel;
  bool cardProduct = false;
  bool printDisabled = false;
  std::uint32_t productType = 0;
  bool marine = false;
  bool hasBasemap = false;
  bool hasDetailMaps = false;
  std::uint8_t minimumDetailLevel = 0;
  bool basemapAreas = true, basemapLines = true, basemapPoints = true;
  bool keepBasemapVisible = false;
  bool layered = false;
  bool hasElevation = false;
  bool hasCardCoverage = false;
  bool selectorFlag = false;
  geo::Box_t box;
  bool boundsFromBasemap = false;
  glo::Optional_t<double> referenceLatitude;
  glo::Optional_t<ZoomRange_t> zoomRange;
  bool routingCapable = false;
  bool routingDisabled = false;
  bool routingWithheld = false;
  bool keepRoutingParameters = false;
  std::uint8_t nodeBits = 0;
  bool hasMapsEntry = false;
  bool mapsListedByDatabase = false;
  bool notBelowCoarsestLevel = false;
  std::uint32_t style = 0;
  glo::Optional_t<std::wstring> typeFile;
  std::uint32_t codePage = 1252;
  std::uint32_t routingValue = 10000;
  glo::Optional_t<std::uint16_t> productValue;
  std::uint32_t imageFormat = 0;
  std::uint32_t dataDate = 0;
  Copyright_t copyright;

  // False when the stream ends early or a value is out of its range (a
  // storage kind above 5, a latitude beyond the poles). A product of kind 3
  // or 5 with an empty basemap field gets the default basemap location.
  bool Read(bin::istream& s, const std::wstring& defaultBasemap);
  void Write(bin::ostream& s) const;
};

class Product_t {
 public:
  // The record with its regions; copies share the regions and what the
  // product has worked out.
  explicit Product_t(const ProductRecord_t& record, RegionDir_t regions = {});
  // A product known only by these (start-up's and tests' short form).
  Product_t(ProductId_t id, const std::wstring& name, std::uint16_t version = 0, const std::wstring& dataPath = {});

  // "No Map": id 0, so it sorts before every installed product.
  static const Product_t& GetEmpty();
  bool IsEmpty() const { return GetId() == 0; }

  const ProductRecord_t& GetRecord() const { return m_record; }
  ProductId_t GetId() const { return m_record.key; }
  ProductId_t GetKey() const { return m_record.key; }
  FamilyId_t GetFamilyId() const { return static_cast<FamilyId_t>(m_record.key >> 16); }
  const std::wstring& GetName() const { return m_record.name; }
  std::uint16_t GetVersion() const { return m_record.version; }
  // Where the product's data lie on this PC; empty when nowhere.
  const std::wstring& GetDataPath() const { return m_record.folder; }
  const std::wstring& GetFolder() const { return m_record.folder; }
  const std::wstring& GetBasemap() const { return m_record.basemap; }
  std::uint32_t GetStorageKind() const { return m_record.storageKind; }
  // "No Map" when the product names no disk.
  std::wstring GetDiskLabel() const;
  bool IsCardProduct() const { return m_record.cardProduct; }
  bool IsPrintDisabled() const { return m_record.printDisabled; }
  // 0 and 1 select the marine renderers.
  std::uint32_t GetMapKind() const { return m_record.marine ? 0 : 2; }
  bool SupportsRouting() const { return m_record.routingCapable && !m_record.routingDisabled; }
  const Copyright_t& GetCopyright() const { return m_record.copyright; }

  const RegionDir_t& GetRegionDir() const { return *m_regions; }
  const Region_t& GetRegion(RegionId_t id) const { return m_regions->GetRegion(id); }

  // The coverage box: the open basemap's bounds when the product takes them
  // from it (a null basemap is then a failed check), else the stored box.
  geo::Box_t GetBounds(const geo::Box_t* basemapBounds) const;

  // Degrees, worked out on first use and kept for the run: the stored
  // "ProjectionAngle", else the product file's value, else from the stored
  // box (or the basemap's bounds without one): the centre latitude of a box
  // lower than 2^29 (with a rule for boxes reaching above 55 N over North
  // America), 35.0 for any other.
  double GetReferenceLatitude(const geo::Box_t* basemapBounds) const;
  double GetCurrentProjectionAngle(const geo::Box_t* basemapBounds) const {
    return GetReferenceLatitude(basemapBounds);
  }
  // The REG_DWORD "ProjectionAngle" of the product's view settings; empty
  // when missing, 90 or more, or unreadable.
  glo::Optional_t<std::uint8_t> GetProjectionAngle() const;
  // An empty angle deletes the stored one.
  void SetProjectionAngle(const glo::Optional_t<std::uint8_t>& angle) const;

  // Rectangles are left, top, right, bottom.
  bool IsInZoomRange(const float rect[4]) const;
  void ClampToZoomRange(const float in[4], float out[4]) const;

 private:
  struct Shared_t;
  ProductRecord_t m_record;
  std::shared_ptr<const RegionDir_t> m_regions;
  std::shared_ptr<Shared_t> m_shared;
};

// The box rule of GetReferenceLatitude on its own.
double ReferenceLatitudeOfBox(const geo::Box_t& box);

}  // namespace tdb
