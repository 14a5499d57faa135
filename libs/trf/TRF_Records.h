#pragma once
// The records a trim keeps: the three kinds of location table record, the
// three kinds of info record, label references and map info records. Each
// reads itself from the source and writes itself, with the new numbers,
// offsets and widths, into a bit buffer.
//
// A trim keeps hundreds of thousands of them: they and their lists live in
// a monotonic arena that is released whole when the trim ends, so the
// records own no memory of their own and are never destroyed one by one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "trf/TRF_BitBuffer.h"
#include "trf/TRF_Reader.h"

namespace trf {

class TRF_Writer_t;

// A label as a record names it: its offset in the labels section and its
// language; one object per distinct pair, shared by every record naming it.
class LabelLang_t {
 public:
  LabelLang_t(std::uint8_t language, std::uint32_t sourceOffset) : language(language), sourceOffset(sourceOffset) {}
  virtual ~LabelLang_t() = default;
  // Copies the label's text to the output at its current position.
  virtual void WriteLabel(const Context_t& context, const Header_t& header, TRF_Writer_t& writer);
  void WriteReference(BitBuffer_t& buffer, unsigned languageBits, const Header_t& header) const;

  std::uint8_t language;
  std::uint32_t sourceOffset;
  std::int64_t newOffset = -1;

 protected:
  void StartWrite(const Header_t& header, TRF_Writer_t& writer);
};

// A road's main label: in a file with extended road flags it is written as
// two strings, the second empty when the source label had one.
class RoadMainLabelLang_t : public LabelLang_t {
 public:
  using LabelLang_t::LabelLang_t;
  void WriteLabel(const Context_t& context, const Header_t& header, TRF_Writer_t& writer) override;
  bool twoStrings = false;
};

// The labels of a trim, ordered by source offset and then language; owns them.
class LabelSet_t {
 public:
  LabelSet_t() = default;
  LabelSet_t(const LabelSet_t&) = delete;
  LabelSet_t& operator=(const LabelSet_t&) = delete;
  virtual ~LabelSet_t() = default;
  // The element kept, and whether it is the new one (else `label` is dropped).
  std::pair<LabelLang_t*, bool> Insert(std::unique_ptr<LabelLang_t> label);
  // The kept reference of (offset, language), or a new one made by `make`.
  template <class Make>
  LabelLang_t* FindOrInsert(std::uint32_t offset, std::uint8_t language, Make make) {
    LabelLang_t*& slot = Slot(offset, language);
    if (!slot) {
      m_owned.push_back(make());
      slot = m_owned.back().get();
    }
    return slot;
  }
  // The kept reference of (offset, language), or a new one of the set's own
  // storage: a road's main label when `roadMain`, else a plain one.
  LabelLang_t* FindOrAdd(std::uint32_t offset, std::uint8_t language, bool roadMain);
  // In set order.
  template <class F>
  void ForEach(F f) {
    std::sort(m_order.begin(), m_order.end(), [](const Entry_t& a, const Entry_t& b) { return a.key < b.key; });
    // The table's slots named by the entries moved with them.
    for (std::size_t i = 0; i < m_order.size(); ++i) m_slots[m_order[i].slot].entry = static_cast<std::uint32_t>(i);
    for (const Entry_t& entry : m_order) f(*entry.label);
  }
  std::size_t Size() const { return m_order.size(); }
  void Clear();

 private:
  // Keyed by offset and language, which orders them as the set does; an
  // open-addressing table because a large product's trim looks up a label
  // for every label reference it reads.
  static std::uint64_t Key(std::uint32_t offset, std::uint8_t language) {
    return (std::uint64_t{offset} << 8) | language;
  }
  struct Entry_t {
    std::uint64_t key;
    LabelLang_t* label;
    std::uint32_t slot;
  };
  struct Slot_t {
    std::uint64_t key;
    std::uint32_t entry;  // into m_order; kNone when free
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // The pointer kept for the pair; null in a new entry for the caller to set.
  LabelLang_t*& Slot(std::uint32_t offset, std::uint8_t language);
  void Grow();

  std::vector<Slot_t> m_slots;
  std::vector<Entry_t> m_order;
  std::vector<std::unique_ptr<LabelLang_t>> m_owned;
  // The first labels go here: a set cleared after every location then never
  // asks the heap for its storage.
  alignas(std::max_align_t) std::byte m_firstStorage[1024];
  std::pmr::monotonic_buffer_resource m_storage{m_firstStorage, sizeof m_firstStorage};
};

using LabelEntries_t = std::pmr::vector<LabelLang_t*>;
struct LabelList_t {
  explicit LabelList_t(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : entries(memory) {}
  std::uint8_t code = 0;  // language width code
  LabelEntries_t entries;
};
void WriteLabelList(BitBuffer_t& buffer, const LabelList_t& list, const Header_t& header, bool align);

// One record of a location's map info block.
struct MapInfo_t {
  virtual ~MapInfo_t() = default;
  void Write(BitBuffer_t& buffer, std::uint16_t mapInfoFlags, std::uint32_t mapCount, bool hasMap0,
             const Header_t& header) const;

  std::uint32_t mapIndex = 0;  // in the source map table
  std::uint8_t direction = 0;
  std::uint32_t linkId = 0, asegStart = 0, asegEnd = 0;
  std::uint32_t box[4] = {};
  std::int32_t newMapIndex = -1;
};
using MapInfos_t = std::pmr::vector<MapInfo_t>;
// The bytes of one map info record as written.
std::uint32_t MapInfoSize(std::uint16_t mapInfoFlags, const Header_t& header, std::uint32_t mapCount);

class InfoTableRecord_t;
class InfoTableRoadRecord_t;
class InfoTableAreaRecord_t;

class LocationBase_t {
 public:
  virtual ~LocationBase_t() = default;
  // The file offset of the record's info record as written; -1 here.
  virtual std::int64_t GetNewInfoOff() const { return -1; }
  // Road and area table records.
  void Write(BitBuffer_t& buffer, std::uint32_t infoBase, unsigned infoOffsetWidth, const Header_t& header) const;

  std::uint16_t locationId = 0;
  std::uint32_t infoOffset = 0;  // as read
  std::uint32_t newNumber = 0;
};

class LocationRecord_t : public LocationBase_t {
 public:
  void Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n);
  void Write(BitBuffer_t& buffer, const CountryRecord_t& country, const Header_t& header) const;
  std::uint32_t position1 = 0, position2 = 0;
  InfoTableRecord_t* info = nullptr;
};

class RoadRecord_t : public LocationBase_t {
 public:
  void Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n);
  std::int64_t GetNewInfoOff() const override;
  InfoTableRoadRecord_t* info = nullptr;
};

class AreaRecord_t : public LocationBase_t {
 public:
  void Read(const Context_t& context, const CountryRecord_t& country, std::uint32_t n);
  std::int64_t GetNewInfoOff() const override;
  InfoTableAreaRecord_t* info = nullptr;
};

class InfoRecordBase_t {
 public:
  virtual ~InfoRecordBase_t() = default;
  virtual std::int64_t GetNewOffset() const { return newOffset; }
  std::int64_t newOffset = -1;
  std::uint8_t flags = 0;
};

// A point location's info record.
class InfoTableRecord_t : public InfoRecordBase_t {
 public:
  explicit InfoTableRecord_t(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : mapInfos(memory), labels(memory) {}
  void Read(const Context_t& context, const CountryRecord_t& country, const LocationRecord_t& location,
            LabelSet_t& labels);
  void Write(BitBuffer_t& buffer, std::int64_t fileOffset, const Header_t& header, std::uint32_t locationCount,
             std::uint32_t roadCount, std::uint32_t areaCount, std::uint32_t mapCount, bool hasMap0);
  // Drops the map info records of unselected maps and numbers the others by
  // their place in `selected` (ascending); `mapIds` by source map index.
  void KeepSelectedMaps(const std::vector<std::uint32_t>& mapIds, const std::vector<std::uint32_t>& selected);
  // Moves the label references from the set they were read with to `labels`.
  void AdoptLabels(LabelSet_t& labels);

  // 1-based record numbers as read, -1 when absent.
  std::int64_t areaRef = -1, roadRef = -1, firstRef = -1, secondRef = -1;
  MapInfos_t mapInfos;
  LabelList_t labels;
  std::uint16_t mapInfoFlags = 0;
  std::uint8_t extraSize = 0;
  std::uint16_t countryNumber = 0;
  AreaRecord_t* area = nullptr;
  RoadRecord_t* road = nullptr;
  LocationRecord_t* first = nullptr;
  LocationRecord_t* second = nullptr;
};

class InfoTableRoadRecord_t : public InfoRecordBase_t {
 public:
  explicit InfoTableRoadRecord_t(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : mainLabels(memory), secondLabels(memory), thirdLabels(memory), extensionLabels1(memory),
        extensionLabels2(memory) {}
  void Read(const Context_t& context, const CountryRecord_t& country, const RoadRecord_t& road, LabelSet_t& labels);
  void Write(BitBuffer_t& buffer, std::int64_t fileOffset, std::uint32_t locationCount, std::uint32_t roadCount,
             const Header_t& header);

  std::int64_t firstRoadRef = -1, secondRoadRef = -1, locationRef = -1;
  LabelList_t mainLabels, secondLabels, thirdLabels;
  RoadRecord_t* firstRoad = nullptr;
  RoadRecord_t* secondRoad = nullptr;
  LocationRecord_t* location = nullptr;
  RoadRecord_t* parentRoad = nullptr;
  std::uint8_t extensionFlags = 0;
  std::int64_t parentRoadNumber = -1;  // 0-based as read
  LabelList_t extensionLabels1, extensionLabels2;
  std::uint32_t extendedFlags = 0;
};

class InfoTableAreaRecord_t : public InfoRecordBase_t {
 public:
  explicit InfoTableAreaRecord_t(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : labels(memory) {}
  void Read(const Context_t& context, const CountryRecord_t& country, const AreaRecord_t& area, LabelSet_t& labels);
  void Write(BitBuffer_t& buffer, std::int64_t fileOffset, const Header_t& header, const CountryRecord_t& country);

  std::uint32_t necLatitude = 0, necLongitude = 0, secLatitude = 0, secLongitude = 0;
  LabelList_t labels;
  std::int64_t parentAreaNumber = -1;  // 0-based as read
  AreaRecord_t* parentArea = nullptr;
};

}  // namespace trf
