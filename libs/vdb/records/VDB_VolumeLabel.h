#pragma once
// The map-set name: a text and whether it is rebuilt from the map names.

#include <set>
#include <string>

#include "vdb/records/VDB_Map.h"

namespace vdb {

class VolumeLabel_t {
 public:
  static constexpr std::size_t kMaxLength = 50;

  // An empty automatic name.
  VolumeLabel_t() = default;
  VolumeLabel_t(const std::wstring& text, bool automatic) : text(text), automatic(automatic) {}

  // With the automatic flag set: the map names in map-set order joined with
  // ", ", no further name once 50 characters are reached, cut to 50.
  // Without it: nothing.
  template <class Maps>
  void Rebuild(const Maps& maps) {
    if (!automatic) return;
    std::wstring joined;
    for (const Map_t& map : maps) {
      if (joined.size() >= kMaxLength) break;
      if (!joined.empty()) joined += L", ";
      joined += map.GetName().GetText();
    }
    if (joined.size() > kMaxLength) joined.resize(kMaxLength);
    text = joined;
  }

  // Texts character for character, and flags.
  bool operator==(const VolumeLabel_t& other) const { return text == other.text && automatic == other.automatic; }

  std::wstring text;
  bool automatic = true;
};

}  // namespace vdb
