#include "kdx/mapset/KDX_MapSetDirectory.h"

#include "bin/BIN_ifstream.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_Exception.h"
#include "win/WIN_Locale.h"

namespace kdx {

namespace {

constexpr std::uint8_t kMapRecord = 'L';
constexpr std::uint8_t kProductRecord = 'P';
constexpr std::uint8_t kNameRecord = 'V';
constexpr std::uint8_t kProductNameRecord = 'F';

void PutText(bin::ostream& s, const std::wstring& text, unsigned codePage) {
  s << glo::ToNarrowString(text, codePage);
}

bool GetText(bin::istream& s, std::wstring& text, unsigned codePage) {
  std::string narrow;
  s >> narrow;
  if (!s.good()) return false;
  text = glo::ToWideString(narrow, codePage);
  return true;
}

unsigned CodePageOfKey(std::uint32_t productKey) {
  try {
    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    if (products.HasProduct(productKey)) return products.Find(productKey).GetRecord().codePage;
  } catch (const tdb::NoProductsInstalled_t&) {
    // A device's map set read on a machine without any product: nothing
    // installed is the product's.
  }
  return win::GetAnsiCodePage();
}

}  // namespace

DirectoryProduct_t GetDirectoryProduct(std::uint32_t productKey) {
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(productKey);
  return DirectoryProduct_t{product.GetRecord().codePage, product.GetName()};
}

void WriteMapRecord(bin::ostream& s, const vdb::Map_t& map, const std::vector<std::uint32_t>& mapIds,
                    unsigned codePage) {
  bin::oldrecord_t record(kMapRecord);
  record << map.productId << map.regionId;
  PutText(record, map.productText, codePage);
  PutText(record, map.GetName().GetText(), codePage);
  PutText(record, map.mapText, codePage);
  for (std::uint32_t id : mapIds) record << id;
  record << std::uint32_t(0);
  s << record;
}

void WriteProductRecord(bin::ostream& s, std::uint32_t productKey, std::uint16_t productValue, bool complete) {
  bin::oldrecord_t record(kProductRecord);
  record << productKey << productValue << std::uint32_t(complete ? 1 : 0);
  s << record;
}

void WriteNameRecord(bin::ostream& s, const vdb::VolumeLabel_t& name) {
  bin::oldrecord_t record(kNameRecord);
  PutText(record, name.text, win::GetAnsiCodePage());
  record << std::uint8_t(name.automatic ? 1 : 0);
  s << record;
}

void WriteProductNameRecord(bin::ostream& s, std::uint32_t productKey, const DirectoryProduct_t& product) {
  bin::oldrecord_t record(kProductNameRecord);
  record << productKey;
  PutText(record, product.name, product.codePage);
  s << record;
}

bool ReadVdtMapRecord(bin::oldrecord_t& record, vdb::Map_t& map) {
  if (!record.good()) return false;
  std::uint32_t productKey = 0, regionId = 0;
  record >> productKey >> regionId;
  if (!record.good()) return false;
  const unsigned codePage = CodePageOfKey(productKey);
  std::wstring productText, name, areaText;
  if (!GetText(record, productText, codePage) || !GetText(record, name, codePage) ||
      !GetText(record, areaText, codePage))
    return false;
  // The payload is at most 65535 bytes, so the list ends within it or the
  // record is too short.
  std::vector<std::uint32_t> mapIds;
  for (;;) {
    std::uint32_t id = 0;
    record >> id;
    if (!record.good()) return false;
    if (id == 0) break;
    mapIds.push_back(id);
  }
  vdb::Map_t read(regionId, name, productKey, productText, areaText);
  read.mapIds = std::move(mapIds);
  map = std::move(read);
  return true;
}

bool ReadVdtNameRecord(bin::oldrecord_t& record, vdb::VolumeLabel_t& name) {
  if (!record.good()) return false;
  std::wstring text;
  if (!GetText(record, text, win::GetAnsiCodePage())) return false;
  std::uint8_t automatic = 0;
  record >> automatic;
  if (!record.good()) return false;
  name = vdb::VolumeLabel_t(text, automatic != 0);
  return true;
}

void ReadVdtStream(bin::istream& s, vdb::Database_t& database) {
  const vdb::SuspendJournal_t suspended(database);
  try {
    bool taken = false;
    for (;;) {
      if (s.good() && s.Remaining() == 0) {
        // The end of the file between records: complete once something was
        // taken, otherwise there was nothing of a map set in it.
        if (!taken) throw vdb::BadStream_t(__FILE__, __LINE__);
        break;
      }
      bin::oldrecord_t record;
      s >> record;
      if (!s.good()) throw vdb::BadStream_t(__FILE__, __LINE__);
      if (record.GetType() == kMapRecord) {
        vdb::Map_t map;
        if (!ReadVdtMapRecord(record, map)) throw vdb::BadStream_t(__FILE__, __LINE__);
        try {
          database.InsertMap(map);
        } catch (const vdb::KeyExists_t&) {
          // A unit's file that names a map twice still describes one map
          // set: the first entry stands and the receive goes on.
        }
        taken = true;
      } else if (record.GetType() == kNameRecord) {
        vdb::VolumeLabel_t name;
        if (!ReadVdtNameRecord(record, name)) throw vdb::BadStream_t(__FILE__, __LINE__);
        database.SetVolumeLabel(name);
        taken = true;
      }
    }
  } catch (const vdb::BadStream_t&) {
    database.EraseAllMaps();
  }
}

bool ReadVdtFile(const std::wstring& path, vdb::Database_t& database) {
  bin::ifstream in(path);
  if (!in.is_open()) return false;
  ReadVdtStream(in, database);
  return true;
}

}  // namespace kdx
