#pragma once
// The product file: one per installed product, a record stream (u32 payload
// length, u8 record type, payload; see bin::record_t) of
//   type 1  the family record (TDB_Family.h)
//   type 2  the product record (TDB_Product.h)
//   type 3  a leaf region, type 4 a composite region (TDB_Region.h)
// Records of other types are skipped, so later files can add to the stream.
// The family and product records must come before any region, each once;
// a record whose payload is shorter than its form, a duplicate region id or
// a file larger than kMaxProductFileBytes makes the whole file damaged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tdb/TDB_Family.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_Region.h"

namespace tdb {

enum ProductFileRecord_t : std::uint8_t {
  kFamilyRecord = 1,
  kProductRecord = 2,
  kLeafRegionRecord = 3,
  kCompositeRegionRecord = 4,
};

constexpr std::size_t kMaxProductFileBytes = std::size_t(64) << 20;

struct ProductFileContents_t {
  Family_t family;
  ProductRecord_t product;
  RegionDir_t regions;
};

// Parses the bytes of a product file; false with a reason when damaged.
bool ParseProductFile(const std::uint8_t* data, std::size_t size, const std::wstring& defaultBasemap,
                      ProductFileContents_t& contents, std::wstring& reason);

// Reads the file; a missing, unreadable or damaged file raises
// BadProductInstallation_t carrying productName. A relative folder or
// basemap path of a product of kind 0 or 1 is taken from the file's folder.
ProductFileContents_t ReadProductFile(const std::wstring& path, const std::wstring& productName,
                                      const std::wstring& defaultBasemap);

}  // namespace tdb
