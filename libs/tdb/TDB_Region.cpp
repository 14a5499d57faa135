/*
 * Reads and writes the regions of a product file and keeps them by id. Each Read builds its values
 * apart from the object and assigns them only when everything was read, so a failed read leaves
 * the region unchanged, though the stream has moved on. The leaf and composite forms start with
 * the base region's fields and add their own. Read and Write must keep the same field order, since
 * the records carry no field names. RegionDir_t shares ownership of its regions and hands out
 * plain pointers and references into them.
 */
#include "tdb/TDB_Region.h"

#include <algorithm>

#include "glo/GLO_StringConv.h"

namespace tdb {

namespace impl {

bool ReadUtf8(bin::istream& s, std::wstring& text) {
  std::string narrow;
  s >> narrow;
  if (s.fail()) return false;
  text = narrow.empty() ? std::wstring() : glo::ToWideString(narrow.data(), narrow.size(), glo::kCodePageUtf8);
  return true;
}

void WriteUtf8(bin::ostream& s, const std::wstring& text) { s << glo::ToUtf8(text); }

bool ReadBox(bin::istream& s, geo::Box_t& box) {
  std::uint8_t present = 0;
  s >> present;
  if (s.fail()) return false;
  // Any non-zero flag counts as present. When it is zero no coordinates follow, and the box
  // becomes the empty one, which WriteBox writes back as a single zero byte.
  if (present == 0) {
    box = geo::Box_t();
    return true;
  }
  std::int32_t north = 0, east = 0, south = 0, west = 0;
  s >> north >> east >> south >> west;
  if (s.fail()) return false;
  try {
    // The constructor takes north, south, east, west, while the stream holds north, east, south,
    // west, so the arguments are not in reading order.
    box = geo::Box_t(north, south, east, west);
  } catch (const glo::OutOfRange_t&) {
    return false;  // a latitude beyond the poles
  }
  return true;
}

void WriteBox(bin::ostream& s, const geo::Box_t& box) {
  if (box.IsEmpty()) {
    s << std::uint8_t(0);
    return;
  }
  s << std::uint8_t(1) << box.GetNorth() << box.GetEast() << box.GetSouth() << box.GetWest();
}

bool CountFits(bin::istream& s, std::uint32_t count, std::uint32_t itemSize) {
  const std::int64_t left = s.Remaining();
  // The product is taken in 64 bits: a count of 0x40000000 with 4-byte items is 0x100000000, which
  // in 32 bits would wrap to 0 and pass. A negative remainder is refused before the cast could
  // make it huge.
  return left >= 0 && static_cast<std::uint64_t>(count) * itemSize <= static_cast<std::uint64_t>(left);
}

}  // namespace impl

bool Region_t::Read(bin::istream& s) {
  RegionId_t id = 0;
  std::wstring name;
  ProductId_t productId = 0;
  std::uint8_t hasParent = 0;
  std::uint32_t parent = 0;
  s >> id;
  if (!impl::ReadUtf8(s, name)) return false;
  s >> productId >> hasParent;
  // The parent id is in the stream only when the flag is set; reading it regardless would take the
  // first bytes of the derived region's fields.
  if (hasParent != 0) s >> parent;
  if (s.fail()) return false;
  m_id = id;
  m_name = std::move(name);
  m_productId = productId;
  m_parentId = hasParent != 0 ? glo::Optional_t<RegionId_t>(parent) : glo::Optional_t<RegionId_t>();
  return true;
}

void Region_t::Write(bin::ostream& s) const {
  s << m_id;
  impl::WriteUtf8(s, m_name);
  s << m_productId << std::uint8_t(m_parentId.IsSet() ? 1 : 0);
  if (m_parentId.IsSet()) s << m_parentId.Get();
}

// Region 7 "North" of product 3 without a parent gives "7", "North", "3" and an empty field, each
// followed by a tab, so the derived fields keep their columns.
std::wstring Region_t::GetTextLine() const {
  return std::to_wstring(m_id) + L"\t" + m_name + L"\t" + std::to_wstring(m_productId) + L"\t" +
         (m_parentId.IsSet() ? std::to_wstring(m_parentId.Get()) : std::wstring()) + L"\t";
}

void LeafRegion_t::SetSubfiles(std::vector<Subfile_t> subfiles) {
  std::uint64_t total = 0;
  for (const Subfile_t& f : subfiles) total += f.size;
  m_subfiles = std::move(subfiles);
  // The sum is kept in 64 bits and capped at UINT32_MAX, so a total of 4 GB or more does not wrap
  // to a small size.
  m_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX));
}

std::uint64_t LeafRegion_t::GetRoutingSize() const {
  std::uint64_t routing = 0;
  for (const Subfile_t& f : m_subfiles) {
    if (f.name.find(L".NOD") != std::wstring::npos) routing += f.size;
  }
  // Tiles of this one product keep a second routing subfile that the name
  // test misses; devices need it counted.
  if (GetProductId() == 0x20001 && routing == m_size && m_subfiles.size() == 5) routing += m_subfiles[4].size;
  return routing;
}

bool LeafRegion_t::Read(bin::istream& s) {
  LeafRegion_t read;
  // The qualified call runs the base version; a plain Read would call this override again without
  // end.
  if (!read.Region_t::Read(s)) return false;
  s >> read.m_mapNumber >> read.m_flags;
  if (s.fail() || !impl::ReadBox(s, read.m_box)) return false;
  // The size is taken as stored, not summed, because the record may end before the subfile list.
  s >> read.m_value >> read.m_size;
  if (s.fail()) return false;
  // Older files end here: the pairs and the subfile list are optional.
  if (s.Remaining() > 0) {
    std::uint32_t count = 0;
    s >> count;
    if (s.fail() || !impl::CountFits(s, count, 2)) return false;
    read.m_pairs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint8_t a = 0, b = 0;
      s >> a >> b;
      read.m_pairs.emplace_back(a, b);
    }
    if (s.fail()) return false;
  }
  if (s.Remaining() > 0) {
    std::uint32_t count = 0;
    s >> count;
    // A subfile is at least its name's terminator and its size.
    if (s.fail() || !impl::CountFits(s, count, 5)) return false;
    read.m_subfiles.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      Subfile_t f;
      if (!impl::ReadUtf8(s, f.name)) return false;
      s >> f.size;
      if (s.fail()) return false;
      read.m_subfiles.push_back(std::move(f));
    }
  }
  *this = std::move(read);
  // The whole object is replaced, so pairs and subfiles from an earlier read do not survive a
  // record that leaves them out.
  return true;
}

void LeafRegion_t::Write(bin::ostream& s) const {
  Region_t::Write(s);
  s << m_mapNumber << m_flags;
  impl::WriteBox(s, m_box);
  // The pair count is written even when it is 0. Without it, Read would take the subfile count
  // that follows for the pair count.
  s << m_value << m_size << static_cast<std::uint32_t>(m_pairs.size());
  for (const Pair_t& p : m_pairs) s << p.first << p.second;
  s << static_cast<std::uint32_t>(m_subfiles.size());
  for (const Subfile_t& f : m_subfiles) {
    impl::WriteUtf8(s, f.name);
    s << f.size;
  }
}

std::wstring LeafRegion_t::GetTextLine() const {
  std::wstring line = Region_t::GetTextLine() + std::to_wstring(m_mapNumber) + L"\t" + std::to_wstring(m_size) +
                      L"\t" + std::to_wstring(m_flags) + L"\t" + std::to_wstring(m_value) + L"\t";
  for (const Pair_t& p : m_pairs) line += std::to_wstring(p.first) + L"," + std::to_wstring(p.second) + L"; ";
  line += L"\t";
  for (const Subfile_t& f : m_subfiles) line += f.name + L"," + std::to_wstring(f.size) + L"; ";
  return line;
}

bool CompositeRegion_t::Read(bin::istream& s) {
  CompositeRegion_t read;
  if (!read.Region_t::Read(s)) return false;
  std::uint32_t count = 0;
  s >> count;
  // The check must come before the resize, so that a damaged count cannot ask for more ids than
  // the record has bytes for.
  if (s.fail() || !impl::CountFits(s, count, 4)) return false;
  read.m_children.resize(count);
  for (RegionId_t& child : read.m_children) s >> child;
  if (s.fail()) return false;
  *this = std::move(read);
  return true;
}

void CompositeRegion_t::Write(bin::ostream& s) const {
  Region_t::Write(s);
  s << static_cast<std::uint32_t>(m_children.size());
  for (RegionId_t child : m_children) s << child;
}

bool RegionDir_t::Add(std::shared_ptr<const Region_t> region) {
  // The id is taken before region is moved from. The region must not be null; for a duplicate id
  // the one already held stays.
  const RegionId_t id = region->GetId();
  return m_regions.emplace(id, std::move(region)).second;
}

const Region_t* RegionDir_t::FindRegion(RegionId_t id) const {
  const auto it = m_regions.find(id);
  return it == m_regions.end() ? nullptr : it->second.get();
}

const Region_t& RegionDir_t::GetRegion(RegionId_t id) const {
  if (const Region_t* region = FindRegion(id)) return *region;
  throw RegionNotFound_t(__FILE__, __LINE__, id);
}

std::vector<const LeafRegion_t*> RegionDir_t::GetLeafRegions() const {
  std::vector<const LeafRegion_t*> leaves;
  for (const auto& [id, region] : m_regions) {
    // The cast relies on IsLeaf being true only for LeafRegion_t and types derived from it. The
    // pointers stay valid only as long as something owns the regions, normally this directory.
    if (region->IsLeaf()) leaves.push_back(static_cast<const LeafRegion_t*>(region.get()));
  }
  return leaves;
}

}  // namespace tdb
