/*
 * Trims in two phases: collecting the kept records in memory, then numbering and writing them.
 * Collecting scans the locations of the source countries and follows their references through a
 * work stack, so the kept set is closed before anything is written. Kept records point at each
 * other instead of holding source numbers, which lets the new numbers be given once the set is
 * complete. Writing depends on its order, because later tables store the offsets, widths and
 * lengths that earlier ones settled. A failure or stop travels as an exception to Trim, which
 * clears the shared state and passes it on.
 */
#include "trf/TRF_TrimmerBackEnd.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "glo/GLO_StringConv.h"
#include "trf/TRF_Exception.h"

namespace trf {

namespace {

// The output is written beside the target and renamed over it when whole,
// so a failed or stopped trim leaves nothing the caller could take.
class TemporaryOutput_t {
 public:
  explicit TemporaryOutput_t(const std::wstring& path)
      : m_target(glo::ToUtf8(path)), m_temporary(glo::ToUtf8(path + L".part")) {}
  // Runs during unwinding too, so the removal takes an error code instead of throwing. The writer
  // has to be gone by then, which is why Trim declares it in an inner scope.
  ~TemporaryOutput_t() {
    if (m_committed) return;
    std::error_code ignored;
    std::filesystem::remove(m_temporary, ignored);
  }
  std::wstring Path() const { return glo::FromUtf8(m_temporary.string()); }
  void Commit() {
    std::error_code error;
    std::filesystem::rename(m_temporary, m_target, error);
    TRF_CHECK(!error, "Failed to write to output file");
    // Set after the check, so a failed rename still has its temporary file removed by the
    // destructor.
    m_committed = true;
  }

 private:
  std::filesystem::path m_target, m_temporary;
  bool m_committed = false;
};

// Two fixed bytes, the info offset, and two bits per count_d rounded up to whole bytes: count_d 5
// with a 3-byte offset gives 2 + 3 + 2 = 7.
unsigned PointRecordSize(const CountryRecord_t& c, unsigned width) { return 2 + width + (2u * c.count_d + 7) / 8; }

// Stores a width of 1 to 4 bytes, less one, in the two bits that belong to the kind: 0 for
// locations, 1 for roads, 2 for areas. Kind 1 with width 3 puts the value 2 into bits 2 and 3 and
// leaves the others alone.
void SetInfoOffsetWidth(CountryRecord_t& c, int kind, unsigned width) {
  const unsigned shift = 2 * kind;
  c.record_byte = static_cast<std::uint8_t>((c.record_byte & ~(3u << shift)) | ((width - 1) << shift));
}

// Calls f on each record of a kept table in order. The records lie in id
// order, scattered over the arena: each is fetched from memory some records
// ahead, and its info record after it, so f seldom waits for either.
template <class T, class F>
void ForEachAhead(const std::vector<T*>& records, F f) {
  constexpr std::size_t kAhead = 8;
  const std::size_t n = records.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(records[i + 2 * kAhead]);
    // This reads the record itself to find its info pointer, so it looks half as far ahead: the
    // record was requested eight steps earlier and has probably arrived.
    if (i + kAhead < n) __builtin_prefetch(records[i + kAhead]->info);
    f(records[i]);
  }
}

// The scratch record as newly made, keeping the capacity of its lists.
void ResetInfo(InfoTableRecord_t& info) {
  info.newOffset = -1;
  info.flags = 0;
  info.areaRef = info.roadRef = info.firstRef = info.secondRef = -1;
  info.mapInfos.clear();
  info.labels.code = 0;
  info.labels.entries.clear();
  info.mapInfoFlags = 0;
  info.extraSize = 0;
  info.countryNumber = 0;
  info.area = nullptr;
  info.road = nullptr;
  info.first = info.second = nullptr;
}

unsigned SourceInfoOffsetWidth(const CountryRecord_t& c, int kind) { return ((c.record_byte >> (2 * kind)) & 3u) + 1; }

}  // namespace

void TRF_TrimmerBackEnd_t::Trim(const std::wstring& path, std::vector<std::uint32_t> selected,
                                ProgressCallback_t callback, void* callbackContext) {
  m_callback = callback;
  m_callbackContext = callbackContext;
  m_selected = std::move(selected);
  const ScopedSourceImage_t image(m_context);
  try {
    InitProgress();
    ReadMapIds(m_context, m_mapIds);
    // Comes before the emptiness test, so a selection made up of unknown ids ends as an empty trim
    // without scanning any location.
    DropUnknownMaps();
    m_empty = true;
    if (!m_selected.empty()) {
      CollectRecords();
      // Collecting makes an entry for the source countries even when nothing in them is kept, so a
      // non-empty m_countries proves nothing and the locations have to be looked at.
      const bool kept = std::any_of(m_countries.begin(), m_countries.end(),
                                    [](const auto& c) { return !c.second.locations.empty(); });
      if (kept) {
        m_empty = false;
        TemporaryOutput_t output(path);
        {
          TRF_Writer_t writer(output.Path());
          Header_t header{};
          ReadHeader(m_context, header);
          // Reserves the header's space at the start of the file. Its offsets and lengths become
          // known while the tables are written, so the finished header goes over this one at the
          // end.
          writer.WriteHeader(header);
          WriteTrimmedFile(writer, header);
          SetHeaderValue(header, kHdrLength, 2, kHeaderSize);
          // Bits 2 to 6 of the source flags survive, the two lowest are set and the rest are
          // cleared: 0xF0 becomes 0x73.
          SetHeaderValue(header, kHdrFlags, 4, (HeaderValue(header, kHdrFlags, 4) & 0x7C) | 3);
          writer.WriteHeader(header);
          // Closing here, ahead of the commit, turns a late write error into an exception while
          // the target is still untouched.
          writer.Close();
        }
        output.Commit();
      }
    }
    Clear();
    ReportProgress(-1);
  } catch (...) {
    Clear();
    throw;
  }
}

// The containers that hold record pointers are emptied before the arena gives up its memory, so
// none is left pointing into it. Runs after success and failure alike.
void TRF_TrimmerBackEnd_t::Clear() {
  m_stack.clear();
  m_groups.clear();
  m_countries.clear();
  m_newCountries.clear();
  m_newCountryBySource.clear();
  m_labels.Clear();
  m_scratchLabels.Clear();
  // The records own nothing outside it: released whole, never destroyed.
  m_arena.release();
}

// Loads the country records that CollectRecords walks later and sums their location counts, which
// are the unit of progress.
void TRF_TrimmerBackEnd_t::InitProgress() {
  m_sourceCountries.clear();
  m_progressTotal = m_progressDone = 0;
  // Each country's tables follow the previous country's (the record counts
  // are the distances between them); tables that overlap would let a few
  // bytes stand for any number of records.
  std::uint64_t previousEnd = 0;
  for (std::uint16_t i = 0; i < m_context.country_count; ++i) {
    CountryRecord_t record{};
    GetCountryRecord(m_context, i, record);
    std::uint64_t end = 0;
    for (const auto& table : record.lists)
      if (table.count) {
        // Compared with the end of the earlier countries, so the tables within one country may
        // come in any order. If one country ends with 20 records of 6 bytes at offset 100, the
        // next may start at 220 or later. The sums are 64 bits wide so that they can't wrap.
        TRF_CHECK(table.reference >= previousEnd, "Country tables overlap in TRF file");
        end = std::max(end, std::uint64_t{table.reference} + std::uint64_t{table.count} * table.record_size);
      }
    previousEnd = std::max(previousEnd, end);
    m_progressTotal += record.lists[0].count;
    m_sourceCountries.push_back(record);
  }
}

// Adds n scanned locations, or jumps to the total when n is negative. The percentage is cut, not
// rounded: 1 of 3 reports 33. A callback that returns false ends the trim through Abort_t, which
// Trim lets out after clearing up.
void TRF_TrimmerBackEnd_t::ReportProgress(std::int64_t n) {
  if (!m_callback) return;
  if (n < 0)
    m_progressDone = m_progressTotal;
  else
    m_progressDone += static_cast<std::uint64_t>(n);
  const double percent =
      m_progressTotal ? static_cast<double>(m_progressDone) / static_cast<double>(m_progressTotal) * 100.0 : 0.0;
  if (!m_callback(static_cast<std::uint8_t>(percent), m_callbackContext)) throw Abort_t();
}

void TRF_TrimmerBackEnd_t::DropUnknownMaps() {
  // Map id 0 names no tile: it is the group of locations kept by reference.
  std::erase_if(m_selected, [&](std::uint32_t id) {
    return id == 0 || std::find(m_mapIds.begin(), m_mapIds.end(), id) == m_mapIds.end();
  });
}

// Looks at the source's map indexes, so AddLocation asks before it calls KeepSelectedMaps. The
// binary search relies on m_selected being ascending. A record without map infos touches nothing.
bool TRF_TrimmerBackEnd_t::TouchesSelectedMaps(const InfoTableRecord_t& info) const {
  for (const MapInfo_t& m : info.mapInfos) {
    // The index comes from the file, so it is checked before it is used on m_mapIds.
    TRF_CHECK(m.mapIndex < m_mapIds.size(), "Map index out of range in map info record");
    if (std::binary_search(m_selected.begin(), m_selected.end(), m_mapIds[m.mapIndex])) return true;
  }
  return false;
}

// Picks the one group a record is written in: that of its lowest selected map. As m_selected is
// ascending, the smallest new index is also the smallest id: with 10, 20 and 30 selected, indexes
// 2 and 1 give map 20. Without map infos the answer is group 0. The new indexes must be set first,
// so this follows KeepSelectedMaps.
std::uint32_t TRF_TrimmerBackEnd_t::GroupMapId(const InfoTableRecord_t& info) const {
  std::int32_t smallest = -1;
  for (const MapInfo_t& m : info.mapInfos)
    if (smallest < 0 || m.newMapIndex < smallest) smallest = m.newMapIndex;
  return smallest < 0 ? 0 : m_selected[static_cast<std::size_t>(smallest)];
}

// --- collecting ---------------------------------------------------------------------

void TRF_TrimmerBackEnd_t::CollectRecords() {
  for (const CountryRecord_t& record : m_sourceCountries) {
    const CountryKey_t key{record.code_c, record.code_b, record.code_a, record.record};
    Country_t& country = m_countries[key];
    country.record = record;
    // Location ids are 16 bits and a table keeps one record per id, so more than 65536 entries
    // can't be needed whatever count the file claims.
    country.locations.records.reserve(std::min<std::uint32_t>(record.lists[0].count, 0x10000));
    country.locationByNumber.assign(record.lists[0].count, nullptr);
    country.roadByNumber.assign(record.lists[1].count, nullptr);
    country.areaByNumber.assign(record.lists[2].count, nullptr);
    for (std::uint32_t j = 0; j < record.lists[0].count; ++j) {
      ScanLocation(country, j);
      while (!m_stack.empty()) {
        // Copied before the pop, because Follow may push further items and so move the stack's
        // storage.
        const WorkItem_t item = m_stack.back();
        m_stack.pop_back();
        Follow(country, item);
      }
      // Counts source records whether kept or not, to match the total summed by InitProgress.
      ReportProgress(1);
    }
  }
}

// Resolves one postponed reference: the item's owner is either a location's or a road's info
// record, and the kind says which of its pointers to fill. The Add methods push the references of
// a newly kept record instead of following them, so a long chain grows the work stack and not the
// call stack.
void TRF_TrimmerBackEnd_t::Follow(Country_t& country, const WorkItem_t& item) {
  TRF_CHECK((item.location == nullptr) != (item.road == nullptr),
            "Location offset record invalid while traversing offsets");
  if (InfoTableRecord_t* info = item.location) {
    switch (item.kind) {
      case 0: info->first = AddLocation(country, item.number); break;
      case 1: info->second = AddLocation(country, item.number); break;
      case 2: info->road = AddRoad(country, item.number); break;
      case 3: info->area = AddArea(country, item.number); break;
      default: break;
    }
    return;
  }
  InfoTableRoadRecord_t* road = item.road;
  switch (item.kind) {
    case 0: road->firstRoad = AddRoad(country, item.number); break;
    case 1: road->secondRoad = AddRoad(country, item.number); break;
    case 4: road->location = AddLocation(country, item.number); break;
    case 5: road->parentRoad = AddRoad(country, item.number); break;
    default: break;
  }
}

// References in the info record count from 1, with 0 or less for none, while the stack takes
// numbers from 0: reference 5 becomes record 4. The items keep the address of info until they are
// followed, so it must be a record in the arena and not the scratch one.
void TRF_TrimmerBackEnd_t::PushReferences(InfoTableRecord_t& info) {
  auto push = [&](unsigned bit, std::int64_t ref, int kind) {
    if ((info.flags & bit) && ref > 0) m_stack.push_back({static_cast<std::uint32_t>(ref - 1), kind, &info, nullptr});
  };
  push(4, info.areaRef, 3);
  push(8, info.roadRef, 2);
  push(16, info.firstRef, 0);
  push(32, info.secondRef, 1);
}

void TRF_TrimmerBackEnd_t::ScanLocation(Country_t& country, std::uint32_t j) {
  if (country.locationByNumber[j]) return;  // kept already through a reference
  // Read into scratch records first (the location, its info record and its
  // labels): one on no selected map leaves nothing in the trim.
  m_scratchLabels.Clear();
  InfoTableRecord_t& info = m_scratchInfo;
  ResetInfo(info);
  LocationRecord_t location;
  location.Read(m_context, country.record, j);
  info.Read(m_context, country.record, location, m_scratchLabels);
  if (!TouchesSelectedMaps(info)) return;
  // Another source record with the same location id is already kept. This number is pointed at it,
  // so later references by either number reach the same record.
  if (LocationRecord_t* kept = country.locations.Find(location.locationId)) {
    country.locationByNumber[j] = kept;
    return;
  }
  auto* stored = New<InfoTableRecord_t>();
  *stored = info;  // its lists stay in the arena
  // The labels were read into the scratch set, which the next scan clears, so a kept record has to
  // move over to the lasting set.
  stored->AdoptLabels(m_labels);
  stored->KeepSelectedMaps(m_mapIds, m_selected);
  auto* kept = New<LocationRecord_t>();
  *kept = location;
  kept->info = stored;
  country.locationByNumber[j] = country.locations.Insert(kept);
  m_groups[GroupMapId(*stored)].push_back(stored);
  PushReferences(*stored);
}

// Looks for the record first by source number and then by location id, and reads the info record
// just when both fail. If records 7 and 12 share id 300 and 7 came first, asking for 12 yields the
// record of 7 and a null return. Callers take null to mean that there is nothing left to follow;
// `record` is set in either case.
template <class Record, class Info>
Info* TRF_TrimmerBackEnd_t::KeepNew(Country_t& country, KeptTable_t<Record>& table, std::vector<Record*>& byNumber,
                                    std::uint32_t n, Record*& record) {
  TRF_CHECK(n < byNumber.size(), "Record reference out of range in TRF file");
  record = byNumber[n];
  if (record) return nullptr;
  Record read;
  read.Read(m_context, country.record, n);
  record = table.Find(read.locationId);
  if (record) {
    byNumber[n] = record;
    return nullptr;
  }
  auto* info = New<Info>();
  info->Read(m_context, country.record, read, m_labels);
  record = New<Record>();
  *record = read;
  record->info = info;
  // Entered before the caller pushes any reference of the record, so records that refer to each
  // other in a circle find this entry and the walk ends.
  byNumber[n] = table.Insert(record);
  return info;
}

// Keeps a location because something refers to it, even if it lies on no selected map; such a
// record goes to group 0.
LocationRecord_t* TRF_TrimmerBackEnd_t::AddLocation(Country_t& country, std::uint32_t n) {
  LocationRecord_t* record = nullptr;
  auto* info = KeepNew<LocationRecord_t, InfoTableRecord_t>(country, country.locations, country.locationByNumber, n,
                                                            record);
  if (!info) return record;
  // Asked while the map infos are still as read, before KeepSelectedMaps works on them.
  const bool touches = TouchesSelectedMaps(*info);
  info->KeepSelectedMaps(m_mapIds, m_selected);
  m_groups[touches ? GroupMapId(*info) : 0].push_back(info);
  PushReferences(*info);
  return record;
}

RoadRecord_t* TRF_TrimmerBackEnd_t::AddRoad(Country_t& country, std::uint32_t n) {
  RoadRecord_t* record = nullptr;
  auto* info = KeepNew<RoadRecord_t, InfoTableRoadRecord_t>(country, country.roads, country.roadByNumber, n, record);
  if (!info) return record;
  country.roadInfos.push_back(info);
  auto push = [&](bool present, std::int64_t number, int kind) {
    if (present && number >= 0) m_stack.push_back({static_cast<std::uint32_t>(number), kind, nullptr, info});
  };
  // The first three references count from 1, so an absent 0 turns into -1 and is refused by push.
  // The parent road is numbered from 0 already and needs an extension flag as well. The kinds have
  // to match the road cases in Follow.
  push(info->flags & 8, info->firstRoadRef - 1, 0);
  push(info->flags & 16, info->secondRoadRef - 1, 1);
  push(info->flags & 32, info->locationRef - 1, 4);
  push((info->flags & 64) && (info->extensionFlags & 1), info->parentRoadNumber, 5);
  return record;
}

AreaRecord_t* TRF_TrimmerBackEnd_t::AddArea(Country_t& country, std::uint32_t n) {
  AreaRecord_t* record = nullptr;
  auto* info = KeepNew<AreaRecord_t, InfoTableAreaRecord_t>(country, country.areas, country.areaByNumber, n, record);
  // Nothing is pushed for an area: its parent is filled in by BuildCountryTable, once the
  // country's areas are all kept.
  if (info) country.areaInfos.push_back(info);
  return record;
}

// --- writing ------------------------------------------------------------------------

void TRF_TrimmerBackEnd_t::WriteTrimmedFile(TRF_Writer_t& writer, Header_t& header) {
  // The steps build on one another. Info records are written with the new record counts, location
  // tables hold offsets into the info tables, the map table needs the group offsets, and the
  // country table needs the lengths of both info and location tables.
  BuildCountryTable();
  Renumber();
  WriteLabels(writer, header);
  WriteInfoTables(writer, header);
  WriteLocationTables(writer, header);
  WriteMapTable(writer, header);
  WriteCountryTable(writer, header);
}

void TRF_TrimmerBackEnd_t::BuildCountryTable() {
  for (auto& [key, country] : m_countries) {
    if (country.locations.empty()) continue;
    // The lookup is indexed by source number and grows as needed, with gaps for dropped countries.
    // If source country 3 is the first one kept, slots 0 to 2 hold kNoCountry and slot 3 holds 0.
    if (m_newCountryBySource.size() <= country.record.record)
      m_newCountryBySource.resize(std::size_t{country.record.record} + 1, kNoCountry);
    m_newCountryBySource[country.record.record] = m_newCountries.size();
    m_newCountries.push_back({&country, country.record});
    // Equal counts mean that every area was already kept through a reference. Afterwards each
    // source number has its entry, so the parent lookup below finds existing records and doesn't
    // grow areaInfos while it is being walked.
    if (country.areas.size() < country.record.lists[2].count)
      for (std::uint32_t n = 0; n < country.record.lists[2].count; ++n) AddArea(country, n);
    // Parent areas are written by their new number; every area is kept.
    for (auto& info : country.areaInfos)
      if ((info->flags & 2) && info->parentAreaNumber >= 0)
        info->parentArea = AddArea(country, static_cast<std::uint32_t>(info->parentAreaNumber));
  }
}

// Gives each record its position in the ascending id order: ids 40, 7 and 19 become numbers 2, 0
// and 1. WriteLocationTables walks the same sorted lists, so number and table position agree. The
// new counts go into the copied country record, where the info writers read them.
void TRF_TrimmerBackEnd_t::Renumber() {
  for (NewCountry_t& nc : m_newCountries) {
    auto number = [](auto& table) {
      table.Sort();
      std::uint32_t n = 0;
      ForEachAhead(table.records, [&](auto* r) { r->newNumber = n++; });
    };
    number(nc.country->locations);
    number(nc.country->roads);
    number(nc.country->areas);
    nc.record.lists[0].count = static_cast<std::uint32_t>(nc.country->locations.size());
    nc.record.lists[1].count = static_cast<std::uint32_t>(nc.country->roads.size());
    nc.record.lists[2].count = static_cast<std::uint32_t>(nc.country->areas.size());
  }
}

TRF_TrimmerBackEnd_t::NewCountry_t& TRF_TrimmerBackEnd_t::FindNewCountry(std::uint16_t sourceNumber) {
  TRF_CHECK(sourceNumber < m_newCountryBySource.size() && m_newCountryBySource[sourceNumber] != kNoCountry,
            "Can't find country for loc info record in new country table");
  return m_newCountries[m_newCountryBySource[sourceNumber]];
}

void TRF_TrimmerBackEnd_t::WriteLabels(TRF_Writer_t& writer, Header_t& header) {
  const std::int64_t start = writer.Tell();
  SetHeaderValue(header, kHdrLabelsOffset, 4, static_cast<std::uint32_t>(start));
  m_labels.ForEach([&](LabelLang_t& label) { label.WriteLabel(m_context, header, writer); });
  const std::int64_t end = writer.Tell();
  // Tell gives -1 once the stream has failed, which the first half catches; the second keeps the
  // length within its four header bytes.
  TRF_CHECK(end >= start && end <= 0xFFFFFFFF, "Failed to write to output file");
  SetHeaderValue(header, kHdrLabelsLength, 4, static_cast<std::uint32_t>(end - start));
}

void TRF_TrimmerBackEnd_t::WriteInfoTables(TRF_Writer_t& writer, Header_t& header) {
  const std::int64_t infoStart = writer.Tell();
  SetHeaderValue(header, kHdrInfoTablesOffset, 4, static_cast<std::uint32_t>(infoStart));
  // The map is ordered by id, so group 0 can only be the first. It takes a place in the map table
  // besides the selected ids, hence the extra one in the count.
  m_hasMap0 = !m_groups.empty() && m_groups.begin()->first == 0;
  m_mapCount = static_cast<std::uint32_t>(m_selected.size()) + (m_hasMap0 ? 1 : 0);
  auto relative = [&] {
    const std::int64_t at = writer.Tell() - infoStart;
    TRF_CHECK(at >= 0 && at <= 0xFFFFFFFF, "Failed to write to output file");
    return static_cast<std::uint32_t>(at);
  };
  std::vector<bool> baseSet(m_newCountries.size(), false);
  std::vector<unsigned> width(m_newCountries.size(), 1);
  for (auto& [mapId, records] : m_groups) {
    m_groupOffsets[mapId] = relative();
    for (auto& info : records) {
      NewCountry_t& nc = FindNewCountry(info->countryNumber);
      // Records of several countries are mixed within a map group, so the base and width are
      // tracked per country, by its index in the new table.
      const std::size_t i = static_cast<std::size_t>(&nc - m_newCountries.data());
      const std::uint32_t at = relative();
      if (!baseSet[i]) {
        nc.record.extra[0] = at;
        baseSet[i] = true;
        width[i] = 1;
      } else {
        // The table stores a distance from the country's first info record, and the widest one
        // decides for all of them. With the base at 1000, a record at 1400 is 400 away and needs
        // two bytes.
        width[i] = std::max(width[i], ByteWidth(at - nc.record.extra[0]));
      }
      SetInfoOffsetWidth(nc.record, 0, width[i]);
      // Follows the width at each step, so both are final after the country's last record.
      // WriteLocationTableRecord compares what it wrote with this size.
      nc.record.lists[0].record_size = static_cast<std::uint16_t>(PointRecordSize(nc.record, width[i]));
      writer.WriteLocationInfoRecord(*info, header, nc.record.lists[0].count, nc.record.lists[1].count,
                                     nc.record.lists[2].count, m_mapCount, m_hasMap0);
    }
  }
  // Road and area records take the width their new offsets need, at least
  // the source's, so no offset is cut.
  for (NewCountry_t& nc : m_newCountries) {
    if (nc.country->roadInfos.empty()) continue;
    nc.record.extra[1] = relative();
    // Still the source's width here, as the location pass changed just the bits of kind 0.
    unsigned w = SourceInfoOffsetWidth(nc.record, 1);
    for (auto& info : nc.country->roadInfos) {
      w = std::max(w, ByteWidth(relative() - nc.record.extra[1]));
      writer.WriteRoadInfoRecord(*info, nc.record.lists[0].count, nc.record.lists[1].count, header);
    }
    SetInfoOffsetWidth(nc.record, 1, w);
    nc.record.lists[1].record_size = static_cast<std::uint16_t>(2 + w);
  }
  for (NewCountry_t& nc : m_newCountries) {
    if (nc.country->areaInfos.empty()) continue;
    nc.record.extra[2] = relative();
    unsigned w = SourceInfoOffsetWidth(nc.record, 2);
    for (auto& info : nc.country->areaInfos) {
      w = std::max(w, ByteWidth(relative() - nc.record.extra[2]));
      writer.WriteAreaInfoRecord(*info, header, nc.record);
    }
    SetInfoOffsetWidth(nc.record, 2, w);
    nc.record.lists[2].record_size = static_cast<std::uint16_t>(2 + w);
  }
  SetHeaderValue(header, kHdrInfoTablesLength, 4, relative());
}

void TRF_TrimmerBackEnd_t::WriteLocationTables(TRF_Writer_t& writer, Header_t& header) {
  const std::int64_t start = writer.Tell();
  SetHeaderValue(header, kHdrLocationTablesOffset, 4, static_cast<std::uint32_t>(start));
  auto relative = [&] { return static_cast<std::uint32_t>(writer.Tell() - start); };
  for (NewCountry_t& nc : m_newCountries) {
    // The tables of a country lie back to back after those of the previous one, the order
    // InitProgress demands of a source file.
    nc.record.lists[0].reference = relative();
    ForEachAhead(nc.country->locations.records,
                 [&](LocationRecord_t* r) { writer.WriteLocationTableRecord(*r, nc.record, header); });
    nc.record.lists[1].reference = relative();
    ForEachAhead(nc.country->roads.records,
                 [&](RoadRecord_t* r) { writer.WriteRoadTableRecord(*r, nc.record, header); });
    nc.record.lists[2].reference = relative();
    ForEachAhead(nc.country->areas.records,
                 [&](AreaRecord_t* r) { writer.WriteAreaTableRecord(*r, nc.record, header); });
  }
  // Must be set before the country table is written, because the width of its table references is
  // derived from this length.
  SetHeaderValue(header, kHdrLocationTablesLength, 4, relative());
}

void TRF_TrimmerBackEnd_t::WriteMapTable(TRF_Writer_t& writer, Header_t& header) {
  const std::uint32_t infoLength = HeaderValue(header, kHdrInfoTablesLength, 4);
  const unsigned width = ByteWidth(infoLength);
  const std::int64_t start = writer.Tell();
  SetHeaderValue(header, kHdrMapTableOffset, 4, static_cast<std::uint32_t>(start));
  // The offset's bytes plus four for the map id, as WriteMapRecord lays them out.
  SetHeaderValue(header, kHdrMapRecordSize, 2, width + 4);
  auto group = m_groups.begin();
  if (m_hasMap0) {
    writer.WriteMapRecord(0, m_groupOffsets[0], width);
    ++group;
  }
  // The groups and the selected ids both ascend, so one walk pairs them up. A selected map without
  // records still gets an entry, with the offset of the next group or, after the last, the info
  // tables' length. With groups 10 at 0 and 30 at 500, map 20 is written with 500 too, so nothing
  // lies between it and map 30.
  for (std::uint32_t id : m_selected) {
    if (group != m_groups.end() && group->first == id) {
      writer.WriteMapRecord(id, m_groupOffsets[id], width);
      ++group;
    } else {
      writer.WriteMapRecord(id, group != m_groups.end() ? m_groupOffsets[group->first] : infoLength, width);
    }
  }
  // A group left over has an id outside the selection, so its records would be reachable through
  // no map.
  TRF_CHECK(group == m_groups.end(), "Failed to write all map table records");
  SetHeaderValue(header, kHdrMapTableLength, 4, static_cast<std::uint32_t>(writer.Tell() - start));
}

void TRF_TrimmerBackEnd_t::WriteCountryTable(TRF_Writer_t& writer, Header_t& header) {
  const std::int64_t start = writer.Tell();
  SetHeaderValue(header, kHdrCountryTableOffset, 4, static_cast<std::uint32_t>(start));
  std::size_t size = 0;
  for (std::size_t i = 0; i < m_newCountries.size(); ++i) {
    const std::size_t written = writer.WriteCountryRecord(m_newCountries[i].record, header);
    if (i == 0) size = written;
    // The header holds a single record size for the whole table, so countries of different sizes
    // couldn't be told apart.
    TRF_CHECK(written == size, "Country/Table record written with wrong size");
  }
  SetHeaderValue(header, kHdrCountryRecordSize, 2, static_cast<std::uint32_t>(size));
  SetHeaderValue(header, kHdrCountryTableLength, 4, static_cast<std::uint32_t>(writer.Tell() - start));
}

}  // namespace trf
