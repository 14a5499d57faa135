#pragma once
// Regions of an installed map product: a leaf region is one map tile (its
// region id is the map id), a composite region groups other regions by id.
//
// Record forms in the product file (integers little-endian, strings
// zero-terminated UTF-8):
//   every region: u32 region id, string name, u32 product id,
//                 u8 has-parent then u32 parent (area) region id
//   leaf region:  u16 map number, u8 flag byte, u8 has-box then i32 north,
//                 east, south, west, u32 value, u32 total size in bytes;
//                 then, while the record goes on, u32 pair count and the
//                 pairs (two u8 each), then u32 subfile count and the
//                 subfiles (string name, u32 size each)
//   composite:    u32 child count, then the child region ids (u32 each)
// Counts are checked against the bytes the record has left before anything
// is allocated.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "tdb/TDB_Exception.h"

namespace tdb {

using ProductId_t = std::uint32_t;
using RegionId_t = std::uint32_t;

class Region_t {
 public:
  Region_t() = default;
  Region_t(RegionId_t id, const std::wstring& name, ProductId_t productId,
           const glo::Optional_t<RegionId_t>& parentId = {})
      : m_id(id), m_name(name), m_productId(productId), m_parentId(parentId) {}
  virtual ~Region_t() = default;

  RegionId_t GetId() const { return m_id; }
  // A leaf's region id is the id of its map.
  RegionId_t GetMapId() const { return m_id; }
  const std::wstring& GetName() const { return m_name; }
  ProductId_t GetProductId() const { return m_productId; }
  const glo::Optional_t<RegionId_t>& GetParentId() const { return m_parentId; }
  virtual bool IsLeaf() const { return false; }

  // False (and the region as it was) when the stream ends early.
  virtual bool Read(bin::istream& s);
  virtual void Write(bin::ostream& s) const;
  // Region id, name, product id and parent id (empty when none), each
  // followed by a tab.
  virtual std::wstring GetTextLine() const;

 private:
  RegionId_t m_id = 0;
  std::wstring m_name;
  ProductId_t m_productId = 0;
  glo::Optional_t<RegionId_t> m_parentId;
};

class LeafRegion_t : public Region_t {
 public:
  struct Subfile_t {
    std::wstring name;  // "00001234.TRE"
    std::uint32_t size = 0;
    friend bool operator==(const Subfile_t&, const Subfile_t&) = default;
  };
  using Pair_t = std::pair<std::uint8_t, std::uint8_t>;

  LeafRegion_t() = default;
  LeafRegion_t(RegionId_t id, const std::wstring& name, ProductId_t productId,
               const glo::Optional_t<RegionId_t>& parentId = {})
      : Region_t(id, name, productId, parentId) {}

  bool IsLeaf() const override { return true; }
  std::uint16_t GetMapNumber() const { return m_mapNumber; }
  void SetMapNumber(std::uint16_t number) { m_mapNumber = number; }
  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  const geo::Box_t& GetBoundingBox() const { return m_box; }
  void SetBoundingBox(const geo::Box_t& box) { m_box = box; }
  std::uint32_t GetValue() const { return m_value; }
  void SetValue(std::uint32_t value) { m_value = value; }
  // The region's size in bytes: the sum of its subfiles' sizes.
  std::uint32_t GetSize() const { return m_size; }
  void SetSize(std::uint32_t size) { m_size = size; }
  const std::vector<Pair_t>& GetPairs() const { return m_pairs; }
  void SetPairs(std::vector<Pair_t> pairs) { m_pairs = std::move(pairs); }
  const std::vector<Subfile_t>& GetSubfiles() const { return m_subfiles; }
  // Sets the subfiles and the size as their sum.
  void SetSubfiles(std::vector<Subfile_t> subfiles);

  // The size of the routing data sent to devices: the sizes of the subfiles
  // whose names contain ".NOD"; for product 0x20001, when that is the whole
  // size and the region has exactly five subfiles, the fifth counts twice.
  std::uint64_t GetRoutingSize() const;

  bool Read(bin::istream& s) override;
  void Write(bin::ostream& s) const override;
  // The base line, then map number, size, flags, value, "a,b; " per pair
  // and "name,size; " per subfile, the fields separated by tabs.
  std::wstring GetTextLine() const override;

 private:
  std::uint16_t m_mapNumber = 0;
  std::uint8_t m_flags = 0;
  geo::Box_t m_box;
  std::uint32_t m_value = 0;
  std::uint32_t m_size = 0;
  std::vector<Pair_t> m_pairs;
  std::vector<Subfile_t> m_subfiles;
};

class CompositeRegion_t : public Region_t {
 public:
  CompositeRegion_t() = default;
  CompositeRegion_t(RegionId_t id, const std::wstring& name, ProductId_t productId,
                    const glo::Optional_t<RegionId_t>& parentId = {})
      : Region_t(id, name, productId, parentId) {}

  const std::vector<RegionId_t>& GetChildren() const { return m_children; }
  void SetChildren(std::vector<RegionId_t> children) { m_children = std::move(children); }

  bool Read(bin::istream& s) override;
  void Write(bin::ostream& s) const override;

 private:
  std::vector<RegionId_t> m_children;
};

// The regions of one product by id.
class RegionDir_t {
 public:
  class RegionNotFound_t : public Exception_t {
   public:
    RegionNotFound_t(const char* sourceFile, unsigned line, RegionId_t id)
        : Exception_t(sourceFile, line, L"Region " + std::to_wstring(id) + L" not found.\n"), m_id(id) {}
    RegionId_t GetId() const { return m_id; }

   private:
    RegionId_t m_id;
  };

  // False when the directory already holds a region of that id.
  bool Add(std::shared_ptr<const Region_t> region);
  const Region_t& GetRegion(RegionId_t id) const;
  // Null when absent.
  const Region_t* FindRegion(RegionId_t id) const;
  std::size_t GetCount() const { return m_regions.size(); }
  // The leaf regions (map tiles) in id order.
  std::vector<const LeafRegion_t*> GetLeafRegions() const;
  const std::map<RegionId_t, std::shared_ptr<const Region_t>>& GetRegions() const { return m_regions; }

 private:
  std::map<RegionId_t, std::shared_ptr<const Region_t>> m_regions;
};

namespace impl {
// The zero-terminated UTF-8 strings of the product file.
bool ReadUtf8(bin::istream& s, std::wstring& text);
void WriteUtf8(bin::ostream& s, const std::wstring& text);
// A box as u8 present, then north, east, south, west; a latitude outside the
// range fails the read.
bool ReadBox(bin::istream& s, geo::Box_t& box);
void WriteBox(bin::ostream& s, const geo::Box_t& box);
// True when count items of at least itemSize bytes each can still follow.
bool CountFits(bin::istream& s, std::uint32_t count, std::uint32_t itemSize);
}  // namespace impl

}  // namespace tdb
