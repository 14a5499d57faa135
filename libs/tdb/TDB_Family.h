#pragma once
// A product family: the products whose keys share the high 16 bits, with the
// family's search index and shared files.
//
// Family record form (integers little-endian, strings zero-terminated UTF-8):
// u16 family id, string name, u32 search-index kind (0 image file, 1
// folder), then eight strings for the optional paths, empty = absent: search
// index, traffic file, type (draw-type) file, lane-assist file, JCV file, the
// family's map index file ("Midx", which product and region hold each map id)
// and two kept as read. The lane-assist path is kept only when its file
// exists.

#include <array>
#include <cstdint>
#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Optional.h"

namespace tdb {

using FamilyId_t = std::uint16_t;

class Family_t {
 public:
  enum Path_t {
    kSearchIndex = 0,
    kTraffic = 1,
    kTypeFile = 2,
    kLaneAssist = 3,
    kJcv = 4,
    kMapIndex = 5,
    kPathCount = 8
  };
  enum SearchIndexKind_t : std::uint32_t { kIndexImageFile = 0, kIndexFolder = 1 };

  Family_t() = default;
  Family_t(FamilyId_t id, const std::wstring& name) : m_id(id), m_name(name) {}

  FamilyId_t GetId() const { return m_id; }
  const std::wstring& GetName() const { return m_name; }
  std::uint32_t GetSearchIndexKind() const { return m_searchIndexKind; }
  void SetSearchIndexKind(std::uint32_t kind) { m_searchIndexKind = kind; }
  const glo::Optional_t<std::wstring>& GetPath(Path_t which) const { return m_paths[which]; }
  void SetPath(Path_t which, const glo::Optional_t<std::wstring>& path) { m_paths[which] = path; }
  const glo::Optional_t<std::wstring>& GetSearchIndexPath() const { return m_paths[kSearchIndex]; }
  const glo::Optional_t<std::wstring>& GetTrafficPath() const { return m_paths[kTraffic]; }
  const glo::Optional_t<std::wstring>& GetTypeFilePath() const { return m_paths[kTypeFile]; }
  const glo::Optional_t<std::wstring>& GetLaneAssistPath() const { return m_paths[kLaneAssist]; }
  const glo::Optional_t<std::wstring>& GetJcvPath() const { return m_paths[kJcv]; }
  const glo::Optional_t<std::wstring>& GetMapIndexPath() const { return m_paths[kMapIndex]; }

  // False (and the family as it was) when the stream ends early.
  bool Read(bin::istream& s);
  void Write(bin::ostream& s) const;

 private:
  FamilyId_t m_id = 0;
  std::wstring m_name;
  std::uint32_t m_searchIndexKind = kIndexImageFile;
  std::array<glo::Optional_t<std::wstring>, kPathCount> m_paths;
};

}  // namespace tdb
