#pragma once
// A walk over the generic sub-indexes of a family's directory (section 41):
// the hierarchies of places (prefecture, city, district, block) the
// Japanese address pages step through, each entry with a kind, a possible
// position, a map and two names.

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mpl/MDB_pub_mdr.h"

namespace mpl {

class MapDirectory_t;

class DirectorySubIndex_t {
 public:
  // Over a copy of the open directory's context, which must outlive it;
  // used on the directory's thread.
  explicit DirectorySubIndex_t(MapDirectory_t& directory);
  DirectorySubIndex_t(const DirectorySubIndex_t&) = delete;
  DirectorySubIndex_t& operator=(const DirectorySubIndex_t&) = delete;

  // The first entry of [first, last] of sub-index k named by the text (an
  // empty text names the range's first entry);
  // With `skipFiltered` an entry of the filtered kind is passed over for
  // the nearest one that is not.
  bool FindFirst(const std::wstring& text, std::uint32_t subIndex, std::uint32_t first, std::uint32_t last,
                 std::uint32_t& entry, bool skipFiltered);
  // The next entry of that range.
  bool FindNext(std::uint32_t& entry);
  // The entry's child count; an entry that links to another answers for
  // it; 0 as sub-index or entry the top level's count, read from nothing.
  std::uint32_t GetChildCount(std::uint32_t subIndex, std::uint32_t entry);
  // The entry's texts, link target, child count, kind (0-7), flag and
  // position (none without coordinates); with `follow` an entry that links
  // to another only tells whether that one can be read, and leaves the
  // outputs. False when a read fails (after a failed second name the first
  // is already set).
  bool ReadEntry(std::uint32_t subIndex, std::uint32_t entry, std::wstring& firstText, std::wstring& secondText,
                 std::uint32_t& target, std::uint32_t& childCount, std::uint8_t& kind, bool& flag,
                 glo::Optional_t<geo::Position_t>& position, bool follow);

 private:
  MDB_mdr_ctx* Context();
  bool ReadText(std::uint32_t map, std::uint32_t label, std::wstring& text);

  MDB_mdr_ctx m_ctx;
  MDB_mdr_subindex_table m_table{};
  std::string m_text;  // of the search under way
};

}  // namespace mpl
