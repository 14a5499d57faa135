#pragma once
// One trim: collects the kept records in memory (every point location with
// a map info record on a selected map, closed over its references, and
// every area of a kept country), then writes the new file in one pass.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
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
  // once sorted. Ids are 16 bits: a table of all of them is the index.
  template <class T>
  struct KeptTable_t {
    T* Find(std::uint16_t id) const { return byId.empty() ? nullptr : byId[id]; }
    T* Insert(T* record) {
      if (byId.empty()) byId.assign(0x10000, nullptr);
      byId[record->locationId] = record;
      records.push_back(record);
      return record;
    }
    void Sort() {
      records.clear();
      for (T* record : byId)
        if (record) records.push_back(record);
    }
    bool empty() const { return records.empty(); }
    std::size_t size() const { return records.size(); }
    std::vector<T*> byId;
    std::vector<T*> records;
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
    std::vector<InfoTableRoadRecord_t*> roadInfos;
    std::vector<InfoTableAreaRecord_t*> areaInfos;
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
  // Source record n of a table, kept unless a record of its id is: the new
  // record's info record, or null when it was kept already.
  template <class Record, class Info>
  Info* KeepNew(Country_t& country, KeptTable_t<Record>& table, std::vector<Record*>& byNumber, std::uint32_t n,
                Record*& record);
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
  // A record of the trim's arena, released with it by Clear.
  template <class T>
  T* New() {
    void* memory = m_arena.allocate(sizeof(T), alignof(T));
    if constexpr (std::is_constructible_v<T, std::pmr::memory_resource*>)
      return new (memory) T(&m_arena);
    else
      return new (memory) T();
  }
  static constexpr std::size_t kNoCountry = static_cast<std::size_t>(-1);

  Context_t& m_context;
  // Declared first: the records in it are referred to by the members below.
  std::pmr::monotonic_buffer_resource m_arena{std::size_t{1} << 20};
  std::vector<CountryRecord_t> m_sourceCountries;
  std::vector<std::uint32_t> m_mapIds;    // by source map index
  std::vector<std::uint32_t> m_selected;  // ascending
  std::map<CountryKey_t, Country_t> m_countries;
  std::map<std::uint32_t, std::vector<InfoTableRecord_t*>> m_groups;
  std::map<std::uint32_t, std::uint32_t> m_groupOffsets;
  LabelSet_t m_labels;
  LabelSet_t m_scratchLabels;  // of the location being scanned
  InfoTableRecord_t m_scratchInfo;
  std::vector<NewCountry_t> m_newCountries;
  std::vector<std::size_t> m_newCountryBySource;  // by source number; kNoCountry when dropped
  std::vector<WorkItem_t> m_stack;
  bool m_hasMap0 = false;
  std::uint32_t m_mapCount = 0;
  std::uint64_t m_progressTotal = 0, m_progressDone = 0;
  ProgressCallback_t m_callback = nullptr;
  void* m_callbackContext = nullptr;
  bool m_empty = false;
};

}  // namespace trf
