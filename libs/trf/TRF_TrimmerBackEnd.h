#pragma once
// One trim: collects the kept records in memory (every point location with
// a map info record on a selected map, closed over its references, and
// every area of a kept country), then writes the new file in one pass.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "trf/TRF_Records.h"
#include "trf/TRF_Trimmer.h"
#include "trf/TRF_Writer.h"

namespace trf {

class TRF_TrimmerBackEnd_t {
 public:
  explicit TRF_TrimmerBackEnd_t(Context_t& context) : m_context(context) {}
  virtual ~TRF_TrimmerBackEnd_t() = default;

  // `selected` ascending, each id once.
  void Trim(const std::wstring& path, std::vector<std::uint32_t> selected, ProgressCallback_t callback,
            void* callbackContext);
  bool IsEmpty() const { return m_empty; }

 private:
  // Countries are ordered by country code, table number and extended code;
  // the source number keeps two equal ones apart.
  using CountryKey_t = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t>;
  // The kept records of one table, one per location id; in ascending id
  // once sorted.
  template <class T>
  struct KeptTable_t {
    T* Find(std::uint16_t id) const {
      const auto it = byId.find(id);
      return it == byId.end() ? nullptr : it->second;
    }
    T* Insert(std::unique_ptr<T> record) {
      T* kept = record.get();
      byId.emplace(kept->locationId, kept);
      records.push_back(std::move(record));
      return kept;
    }
    void Sort() {
      std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->locationId < b->locationId; });
    }
    bool empty() const { return records.empty(); }
    std::size_t size() const { return records.size(); }
    std::unordered_map<std::uint16_t, T*> byId;
    std::vector<std::unique_ptr<T>> records;
  };
  struct Country_t {
    CountryRecord_t record{};  // as read, table offsets relative
    KeptTable_t<LocationRecord_t> locations;
    KeptTable_t<RoadRecord_t> roads;
    KeptTable_t<AreaRecord_t> areas;
    // Source record number -> the record kept for it.
    std::vector<LocationRecord_t*> locationByNumber;
    std::vector<RoadRecord_t*> roadByNumber;
    std::vector<AreaRecord_t*> areaByNumber;
    std::vector<std::unique_ptr<InfoTableRoadRecord_t>> roadInfos;
    std::vector<std::unique_ptr<InfoTableAreaRecord_t>> areaInfos;
  };
  struct WorkItem_t {
    std::uint32_t number;  // 0-based
    int kind;
    InfoTableRecord_t* location;
    InfoTableRoadRecord_t* road;
  };
  struct NewCountry_t {
    Country_t* country;
    CountryRecord_t record;
  };

  void InitProgress();
  void ReportProgress(std::int64_t n);
  void DropUnknownMaps();
  void CollectRecords();
  void Follow(Country_t& country, const WorkItem_t& item);
  void ScanLocation(Country_t& country, std::uint32_t j);
  LocationRecord_t* AddLocation(Country_t& country, std::uint32_t n);
  RoadRecord_t* AddRoad(Country_t& country, std::uint32_t n);
  AreaRecord_t* AddArea(Country_t& country, std::uint32_t n);
  void PushReferences(InfoTableRecord_t& info);
  bool TouchesSelectedMaps(const InfoTableRecord_t& info) const;
  std::uint32_t GroupMapId(const InfoTableRecord_t& info) const;

  void WriteTrimmedFile(TRF_Writer_t& writer, Header_t& header);
  void BuildCountryTable();
  void Renumber();
  void WriteLabels(TRF_Writer_t& writer, Header_t& header);
  void WriteInfoTables(TRF_Writer_t& writer, Header_t& header);
  void WriteLocationTables(TRF_Writer_t& writer, Header_t& header);
  void WriteMapTable(TRF_Writer_t& writer, Header_t& header);
  void WriteCountryTable(TRF_Writer_t& writer, Header_t& header);
  NewCountry_t& FindNewCountry(std::uint16_t sourceNumber);
  void Clear();

  Context_t& m_context;
  std::vector<CountryRecord_t> m_sourceCountries;
  std::vector<std::uint32_t> m_mapIds;    // by source map index
  std::vector<std::uint32_t> m_selected;  // ascending
  std::map<CountryKey_t, Country_t> m_countries;
  std::map<std::uint32_t, std::vector<std::unique_ptr<InfoTableRecord_t>>> m_groups;
  std::map<std::uint32_t, std::uint32_t> m_groupOffsets;
  LabelSet_t m_labels;
  LabelSet_t m_scratchLabels;  // of the location being scanned
  std::vector<NewCountry_t> m_newCountries;
  std::unordered_map<std::uint16_t, std::size_t> m_newCountryBySource;
  std::vector<WorkItem_t> m_stack;
  bool m_hasMap0 = false;
  std::uint32_t m_mapCount = 0;
  std::uint64_t m_progressTotal = 0, m_progressDone = 0;
  ProgressCallback_t m_callback = nullptr;
  void* m_callbackContext = nullptr;
  bool m_empty = false;
};

}  // namespace trf
