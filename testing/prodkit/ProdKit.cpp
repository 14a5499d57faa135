/*
 * Turns the described family, product and regions into one byte string of framed records, writes
 * it to disk, and enters the product in a machine store. Each payload function appends its fields
 * in file order with no tags or padding, so the order of the calls is the format. Record puts the
 * length and type in front of a payload, and ProductFileBytes joins the records as family,
 * product, then regions in the order given. The builders at the end fill in descriptions for the
 * callers, who can change them further before writing.
 */
#include "prodkit/ProdKit.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "glo/GLO_StringConv.h"
#include "win/WIN_RegStore.h"

namespace prodkit {

namespace {

// The number of bytes comes from T, so changing a field's type in the header changes the layout of
// the file.
template <class T>
void PutLe(Bytes& out, T value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the build machine is little-endian, as the files are
  out.append(reinterpret_cast<const char*>(raw), sizeof(T));
}
void PutFlag(Bytes& out, bool flag) { out += static_cast<char>(flag ? 1 : 0); }
// The zero byte is the only mark of the end, so text holding one itself would read back short and
// shift what follows.
void PutText(Bytes& out, const std::string& text) {
  out += text;
  out += '\0';
}
// An absent box takes one byte, a present one 17: the flag and four 32-bit values.
void PutBox(Bytes& out, const std::optional<Box>& box) {
  PutFlag(out, box.has_value());
  if (!box) return;
  PutLe(out, box->north);
  PutLe(out, box->east);
  PutLe(out, box->south);
  PutLe(out, box->west);
}

}  // namespace

Bytes FamilyBytes(const Family& f) {
  Bytes out;
  PutLe(out, f.id);
  PutText(out, f.name);
  PutLe(out, f.searchIndexKind);
  // Eight paths are written whatever the vector holds: missing ones become a lone zero byte and
  // those past the eighth are dropped. A default family is thus 2 + 7 + 4 + 8 = 21 bytes.
  for (std::size_t i = 0; i < 8; ++i) PutText(out, i < f.paths.size() ? f.paths[i] : std::string());
  return out;
}

Bytes ProductBytes(const Product& p) {
  Bytes out;
  PutLe(out, p.key);
  PutText(out, p.name);
  PutLe(out, p.version);
  PutText(out, p.folder);
  PutText(out, p.basemap);
  PutLe(out, p.storageKind);
  PutText(out, p.diskLabel);
  for (bool f : {p.card, p.printDisabled}) PutFlag(out, f);
  PutLe(out, p.productType);
  for (bool f : {p.marine, p.hasBasemap, p.hasDetailMaps}) PutFlag(out, f);
  PutLe(out, p.minimumDetailLevel);
  for (bool f : {p.basemapAreas, p.basemapLines, p.basemapPoints, p.keepBasemapVisible, p.layered, p.hasElevation,
                 p.cardCoverage, p.selectorFlag})
    PutFlag(out, f);
  PutBox(out, p.box);
  PutFlag(out, p.boundsFromBasemap);
  // An optional value is a flag followed by the value only when set, so everything after it moves:
  // 1 byte without a latitude, 9 with one.
  PutFlag(out, p.referenceLatitude.has_value());
  if (p.referenceLatitude) PutLe(out, *p.referenceLatitude);
  PutFlag(out, p.zoomRange.has_value());
  if (p.zoomRange) {
    PutLe(out, p.zoomRange->first);
    PutLe(out, p.zoomRange->second);
  }
  for (bool f : {p.routingCapable, p.routingDisabled, p.routingWithheld, p.keepRoutingParameters}) PutFlag(out, f);
  PutLe(out, p.nodeBits);
  for (bool f : {p.hasMapsEntry, p.mapsListedByDatabase, p.notBelowCoarsestLevel}) PutFlag(out, f);
  PutLe(out, p.style);
  PutText(out, p.typeFile);
  PutLe(out, p.codePage);
  PutLe(out, p.routingValue);
  PutFlag(out, p.productValue.has_value());
  if (p.productValue) PutLe(out, *p.productValue);
  PutLe(out, p.imageFormat);
  PutLe(out, p.dataDate);
  PutText(out, p.attributionFolder);
  // This count has 16 bits, unlike the 32-bit counts in a region, so the list must stay below
  // 65536 entries.
  PutLe(out, static_cast<std::uint16_t>(p.attributions.size()));
  for (const Attribution& a : p.attributions) {
    PutFlag(out, a.image);
    PutText(out, a.text);
    PutLe(out, a.show);
    PutLe(out, a.widthInches);
  }
  return out;
}

Bytes RegionBytes(const Region& r) {
  Bytes out;
  PutLe(out, r.id);
  PutText(out, r.name);
  PutLe(out, r.productId);
  PutFlag(out, r.parent.has_value());
  if (r.parent) PutLe(out, *r.parent);
  // An area's record ends with its children; fields meant for leaves are ignored even when set.
  if (!r.leaf) {
    PutLe(out, static_cast<std::uint32_t>(r.children.size()));
    for (std::uint32_t c : r.children) PutLe(out, c);
    return out;
  }
  PutLe(out, r.mapNumber);
  PutLe(out, r.flags);
  PutBox(out, r.box);
  PutLe(out, r.value);
  std::uint32_t size = 0;
  for (const Subfile& s : r.subfiles) size += s.size;
  // The total goes ahead of the subfile list, so it is added up first: sizes 1000 and 500 give
  // 1500. A size set by the caller wins, even one that disagrees with the subfiles.
  PutLe(out, r.size.value_or(size));
  PutLe(out, static_cast<std::uint32_t>(r.pairs.size()));
  for (const auto& [a, b] : r.pairs) {
    PutLe(out, a);
    PutLe(out, b);
  }
  PutLe(out, static_cast<std::uint32_t>(r.subfiles.size()));
  for (const Subfile& s : r.subfiles) {
    PutText(out, s.name);
    PutLe(out, s.size);
  }
  return out;
}

// The length covers the payload alone, not itself or the type byte: a 21-byte payload makes a
// 26-byte record that starts with 21.
Bytes Record(std::uint8_t type, const Bytes& payload) {
  Bytes out;
  PutLe(out, static_cast<std::uint32_t>(payload.size()));
  out += static_cast<char>(type);
  out += payload;
  return out;
}

Bytes ProductFileBytes(const ProductFile& file) {
  Bytes out = Record(1, FamilyBytes(file.family)) + Record(2, ProductBytes(file.product));
  for (const Region& r : file.regions) out += Record(r.leaf ? 3 : 4, RegionBytes(r));
  return out;
}

void WriteProductFile(const std::filesystem::path& path, const ProductFile& file) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const Bytes bytes = ProductFileBytes(file);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one check after the flush
  // catches those as well.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void RegisterProduct(const std::filesystem::path& machineStore, std::uint32_t id, const std::string& name,
                     const std::filesystem::path& productFile) {
  std::filesystem::create_directories(machineStore.parent_path());
  std::shared_ptr<win::RegStore_t> store;
  if (win::RegStore_t::Open(glo::FromUtf8(machineStore.string()), false, store) != 0)
    throw std::runtime_error("cannot open the machine store " + machineStore.string());
  win::RegStore_t::KeyId_t key = win::RegStore_t::kRootKey;
  for (const wchar_t* part : {L"Software", L"Korvex", L"Products"}) {
    // The key is both parent and result, so each pass goes one level down and the product's own
    // key ends up below the last part.
    if (store->CreateKey(key, part, key) != 0) throw std::runtime_error("cannot write the machine store");
  }
  if (store->CreateKey(key, std::to_wstring(id), key) != 0) throw std::runtime_error("cannot write the machine store");
  auto setText = [&](const wchar_t* valueName, const std::string& text) {
    std::u16string wide;
    for (wchar_t c : glo::FromUtf8(text)) {
      // Characters past 0xFFFF become a surrogate pair: 0x1F600 leaves v = 0xF600, giving 0xD83D
      // and 0xDE00.
      if (c > 0xFFFF) {
        const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
        wide += static_cast<char16_t>(0xD800 + (v >> 10));
        wide += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      } else {
        wide += static_cast<char16_t>(c);
      }
    }
    // The terminator is part of the stored value and counted in its size: "Ab" is stored as 6
    // bytes.
    wide += u'\0';
    Bytes bytes;
    for (char16_t c : wide) PutLe(bytes, static_cast<std::uint16_t>(c));
    if (store->SetValue(key, valueName, win::kRegSz, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        bytes.size()) != 0)
      throw std::runtime_error("cannot write the machine store");
  };
  setText(L"Name", name);
  setText(L"ProductFile", productFile.string());
}

Family SearchIndexFamily(std::uint16_t id, const std::filesystem::path& index, std::uint32_t kind,
                         const std::filesystem::path& mapIndex) {
  Family family;
  family.id = id;
  family.name = "Family " + std::to_string(id);
  family.searchIndexKind = kind;
  family.paths[0] = index.string();
  // Slot 5 stays empty without a map index; both slots exist because a new Family starts with
  // eight paths.
  if (!mapIndex.empty()) family.paths[5] = mapIndex.string();
  return family;
}

// The region keeps its default leaf form and no size of its own, so the file gets the sum of the
// subfiles.
Region TileRegion(std::uint32_t id, const std::string& name, std::uint32_t productId,
                  std::optional<std::uint32_t> parent, std::vector<Subfile> subfiles) {
  Region r;
  r.id = id;
  r.name = name;
  r.productId = productId;
  r.parent = parent;
  r.subfiles = std::move(subfiles);
  return r;
}

Region AreaRegion(std::uint32_t id, const std::string& name, std::uint32_t productId) {
  Region r;
  // Selects record type 4 and the form with children, which the caller adds afterwards.
  r.leaf = false;
  r.id = id;
  r.name = name;
  r.productId = productId;
  return r;
}

ProductFile NamedProduct(std::uint32_t key, const std::string& name, const std::filesystem::path& folder) {
  ProductFile file;
  // Keeps the family record in step with the key: 0x00020003 gives family 2, while the product
  // keeps the whole key.
  file.family.id = static_cast<std::uint16_t>(key >> 16);
  file.product.key = key;
  file.product.name = name;
  file.product.folder = folder.string();
  return file;
}

}  // namespace prodkit
