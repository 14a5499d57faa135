#pragma once
// Where a map set gets the families' search indexes and traffic files cut
// down to the chosen maps. The program's trimmers cut a family's search
// index (its size the trimmer's estimate) and traffic file to the chosen
// maps, and build the trimmed index's second index (".MD2").

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mpl/MPL_MapsDatabase.h"
#include "tdb/TDB_Family.h"

namespace kdx {

// Told the percentage done, now and then; the builders' callback raises
// glo::Terminate_t when the user cancelled.
using TrimProgress_t = std::function<void(unsigned percent)>;

class MapSetTrimmersIntf_t {
 public:
  virtual ~MapSetTrimmersIntf_t() = default;
  // The family's maps hold its search index indexName (without extension).
  // Failures raise glo::Exception_t with the trimmer's text.
  virtual std::uint64_t ComputeIndexSize(const tdb::Family_t& family, const mpl::MapsDatabase_t& familyMaps,
                                         const std::wstring& indexName, const std::vector<std::uint32_t>& mapIds) = 0;
  virtual void WriteIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t& familyMaps,
                          const std::wstring& indexName, const std::vector<std::uint32_t>& mapIds,
                          const std::wstring& path, const TrimProgress_t& progress) = 0;
  // The second index of the trimmed index stem in the folder's maps; false
  // when it cannot be built (the family then has none).
  virtual bool BuildSecondIndex(const tdb::Family_t& family, const mpl::MapsDatabase_t& trimmedMaps,
                                const std::wstring& stem, const std::wstring& path,
                                const TrimProgress_t& progress) = 0;
  // The family's traffic file at trafficPath.
  virtual std::uint64_t ComputeTrafficSize(const std::wstring& trafficPath,
                                           const std::vector<std::uint32_t>& mapIds) = 0;
  // False when nothing was left to write (and no file was made).
  virtual bool TrimTraffic(const std::wstring& trafficPath, const std::vector<std::uint32_t>& mapIds,
                           const std::wstring& path, const TrimProgress_t& progress) = 0;
};

// The process's trimmers.
MapSetTrimmersIntf_t& GetMapSetTrimmers();
// Tests record what the builders ask; null gives the program's back. Not
// owned.
void SetMapSetTrimmers(MapSetTrimmersIntf_t* trimmers);

}  // namespace kdx
