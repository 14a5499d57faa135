/*
 * Turns the bytes of a product file into its family, product record and regions, and treats damage
 * anywhere as failure of the whole file. ReadProductFile loads the file into memory, hands the
 * bytes to ParseProductFile and turns a failure into BadProductInstallation_t with the product's
 * name and the path. ParseProductFile does not throw that error itself but returns false with a
 * reason. Relative folders are resolved last, because the storage kind that decides it comes from
 * the parsed product record.
 */
#include "tdb/TDB_ProductFile.h"

#include <fstream>
#include <memory>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_record.h"
#include "win/WIN_Path.h"

namespace tdb {

bool ParseProductFile(const std::uint8_t* data, std::size_t size, const std::wstring& defaultBasemap,
                      ProductFileContents_t& contents, std::wstring& reason) {
  if (size > kMaxProductFileBytes) {
    reason = L"The product file is too large.";
    return false;
  }
  bin::imemstream in(data, size);
  // Filled locally and moved to contents only after the last check, so a damaged file leaves the
  // caller's contents as they were.
  ProductFileContents_t read;
  bool haveFamily = false, haveProduct = false;
  // Every pass consumes at least a record header, so the loop is bounded by the bytes.
  while (in.Remaining() > 0) {
    bin::record_t record;
    in >> record;
    if (in.fail()) {
      reason = L"The product file is truncated.";
      return false;
    }
    bool ok = true;
    switch (record.GetType()) {
      case kFamilyRecord:
        // The flags are tested before Read, so a second family record is refused without being
        // parsed.
        ok = !haveFamily && !haveProduct && read.family.Read(record);
        haveFamily = true;
        break;
      case kProductRecord:
        ok = haveFamily && !haveProduct && read.product.Read(record, defaultBasemap);
        haveProduct = true;
        break;
      case kLeafRegionRecord:
      case kCompositeRegionRecord: {
        std::shared_ptr<Region_t> region;
        if (record.GetType() == kLeafRegionRecord)
          region = std::make_shared<LeafRegion_t>();
        else
          region = std::make_shared<CompositeRegion_t>();
        ok = haveProduct && region->Read(record) && read.regions.Add(region);
        break;
      }
      default:
        break;  // a record of a later kind
    }
    if (!ok) {
      reason = L"The product file has a damaged record of type " + std::to_wstring(record.GetType()) + L".";
      return false;
    }
  }
  if (!haveProduct) {
    reason = L"The product file has no product record.";
    return false;
  }
  contents = std::move(read);
  return true;
}

namespace {

std::wstring ProductFileFolder(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// With base "/maps/a/", the path "tiles/" becomes "/maps/a/tiles/". An empty path stays empty, so
// an unset basemap does not turn into the product file's own folder.
void ResolveAgainst(const std::wstring& base, std::wstring& path) {
  if (!path.empty() && path[0] != L'/') path = base + path;
}

}  // namespace

ProductFileContents_t ReadProductFile(const std::wstring& path, const std::wstring& productName,
                                      const std::wstring& defaultBasemap) {
  const std::wstring where = L"Product file: " + path + L"\n";
  std::ifstream file(win::ToSystemPath(path), std::ios::binary);
  if (!file) throw BadProductInstallation_t(__FILE__, __LINE__, productName, L"The product file is missing.\n" + where);
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  // tellg gives -1 on failure, so the sign is tested before the cast, which would make it a huge
  // number. The limit is checked here as well as in the parser so that no oversized buffer is
  // allocated.
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxProductFileBytes)
    throw BadProductInstallation_t(__FILE__, __LINE__, productName, L"The product file is too large.\n" + where);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  // An empty file skips the read and goes on to the parser, whose loop then never runs, so it is
  // reported as having no product record.
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), length))
    throw BadProductInstallation_t(__FILE__, __LINE__, productName, L"The product file cannot be read.\n" + where);
  ProductFileContents_t contents;
  std::wstring reason;
  if (!ParseProductFile(bytes.data(), bytes.size(), defaultBasemap, contents, reason))
    throw BadProductInstallation_t(__FILE__, __LINE__, productName, reason + L"\n" + where);
  // Installed products can be moved as a whole: their folders may be given
  // relative to the product file.
  if (contents.product.storageKind <= ProductRecord_t::kBundles) {
    const std::wstring base = ProductFileFolder(path);
    ResolveAgainst(base, contents.product.folder);
    ResolveAgainst(base, contents.product.basemap);
  }
  return contents;
}

}  // namespace tdb
