#include "usb/USB_AvtnCard.h"

#include <cstring>
#include <ctime>

#include "glo/GLO_Exception.h"

namespace usb {

namespace {

constexpr std::uint64_t kUnitIdAddress128 = 502;
constexpr std::uint64_t kOldUnitIdAddress128 = 0x7EBFE00;
constexpr std::size_t kHeaderSize = 120;
constexpr const char* kRegionFiles[] = {"basemap.bin", "obstacle.odb", "airport.adb", "terrain.tdb", "esn.txt"};

// The region's place in the card's order and its size word in the header.
int RegionIndex(int region) {
  switch (region) {
    case kBasemapRegion:
      return 0;
    case kObstacleRegion:
      return 1;
    case kAirportRegion:
      return 2;
    case kTerrainRegion:
      return 3;
    default:
      return -1;
  }
}

std::uint32_t GetWord(const std::uint8_t* at) {
  return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[3]} << 24);
}

void PutWord(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The chip's shape against a row of the table; an empty maker is the row
// of any maker.
bool SameShape(const CardGeometry_t& geometry, const glo::Optional_t<unsigned char>& manufacturer,
               unsigned char device) {
  const CardGeometryTable_t& table = GetCardGeometryTable();
  const auto row = table.find(ChipId_t(manufacturer, device));
  return row != table.end() && row->second == geometry;
}

std::wstring UnknownGeometryText(const CardGeometry_t& g) {
  return L"Unknown aviation data card geometry\n  DevSize: " + std::to_wstring(g.DevSize) + L"\n  BlockSize: " +
         std::to_wstring(g.BlockSize) + L"\n  PageSize: " + std::to_wstring(g.PageSize) + L"\n  SpareSize: " +
         std::to_wstring(g.SpareSize) + L"\n  EraseBytes: " + std::to_wstring(g.EraseBytes) +
         L"\n  ReadWriteBytes: " + std::to_wstring(g.ReadWriteBytes) + L"\n";
}

}  // namespace

int ClassifyAvtnGeometry(const CardGeometry_t& geometry) {
  const glo::Optional_t<unsigned char> any;
  if (SameShape(geometry, any, 0x79)) return 1;
  if (SameShape(geometry, any, 0xDA)) return 2;
  if (SameShape(geometry, any, 0x19) || SameShape(geometry, 0x89, 0xA2) || SameShape(geometry, 0x89, 0xAA) ||
      SameShape(geometry, 0x01, 0xAD))
    return 3;
  if (SameShape(geometry, 0x01, 0x41)) return 4;
  return 0;
}

bool IsValidUnitId(std::uint32_t id) { return id != 0 && id != 0xFFFFFFFFu && id != 0x37303630u; }

ShuffledRandom_t::ShuffledRandom_t(std::uint32_t seed) : m_state(seed) {
  for (auto& entry : m_table) entry = Draw();
  for (auto& entry : m_table) entry = Draw();
  m_last = Draw();
}

// A linear congruential generator's upper bits: 0 to 32767.
std::uint32_t ShuffledRandom_t::Draw() {
  m_state = m_state * 1103515245u + 12345u;
  return (m_state >> 16) & 0x7FFF;
}

std::uint8_t ShuffledRandom_t::NextByte() {
  const std::size_t j = m_last * m_table.size() / 32768;
  m_last = m_table[j];
  m_table[j] = Draw();
  return static_cast<std::uint8_t>(m_last / 128);
}

std::uint32_t MakeUnitId() {
  ShuffledRandom_t random(static_cast<std::uint32_t>(std::time(nullptr)));
  for (;;) {
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i) id |= std::uint32_t{random.NextByte()} << (8 * i);
    if (IsValidUnitId(id)) return id;
  }
}

AvtnNandCard128_t::AvtnNandCard128_t(AvtnNandDataCard_t& card) : AvtnNandCardIntf_t(card) {
  m_unitIdAddress = kUnitIdAddress128;
  m_starts = {1024, 0xA00000, 0x1200000, 0x1E00000};
}

std::uint32_t AvtnNandCard128_t::GetUnitId() {
  std::uint32_t id = m_card.ReadWord(kUnitIdAddress128);
  if (IsValidUnitId(id)) return id;
  id = m_card.ReadWord(kOldUnitIdAddress128);
  if (IsValidUnitId(id))
    m_card.WriteWord(kOldUnitIdAddress128, 0xFFFFFFFFu);
  else
    id = MakeUnitId();
  m_card.WriteWord(kUnitIdAddress128, id);
  return id;
}

AvtnNandCard256_t::AvtnNandCard256_t(AvtnNandDataCard_t& card) : AvtnNandCardIntf_t(card) {
  std::vector<std::uint8_t> block;
  card.ReadBlock(0, block);
  for (int i = 0; i < 4; ++i) m_starts[i] = GetWord(block.data() + 80 + 4 * i);
  m_unitIdAddress = GetWord(block.data() + 96);
  // The header is the card's own: regions out of order would give sizes
  // that wrap, and an address past the card would be read blindly.
  const std::uint64_t capacity = card.GetCapacity();
  bool sound = m_unitIdAddress + 4 <= capacity;
  for (int i = 0; i < 4; ++i) sound = sound && m_starts[i] <= capacity && (i == 0 || m_starts[i - 1] <= m_starts[i]);
  if (!sound) throw AvtnDataCardUnknown_t(__FILE__, __LINE__, UnknownGeometryText(card.GetGeometry()));
}

std::uint32_t AvtnNandCard256_t::GetUnitId() {
  std::uint32_t id = m_card.ReadWord(m_unitIdAddress);
  if (IsValidUnitId(id)) return id;
  id = MakeUnitId();
  m_card.WriteWord(m_unitIdAddress, id);
  return id;
}

AvtnNandDataCard_t::AvtnNandDataCard_t(thr::CancelRequested_t& cancel, const std::wstring& path,
                                       const glo::Optional_t<bool>& readFlag)
    : DataCard_t(cancel, path, readFlag) {
  switch (ClassifyAvtnGeometry(GetGeometry())) {
    case 1:
      m_layout = std::make_unique<AvtnNandCard128_t>(*this);
      break;
    case 2:
      m_layout = std::make_unique<AvtnNandCard256_t>(*this);
      break;
    default:
      throw AvtnDataCardUnknown_t(__FILE__, __LINE__, UnknownGeometryText(GetGeometry()));
  }
  m_layout->GetUnitId();
}

std::uint32_t AvtnNandDataCard_t::GetUnitId() { return m_layout->GetUnitId(); }

std::uint64_t AvtnNandDataCard_t::GetRegionStart(int region) {
  const int index = RegionIndex(region);
  if (index < 0) throw AvtnRegionInvalid_t(__FILE__, __LINE__, region);
  return m_layout->GetRegionStarts()[index];
}

std::uint64_t AvtnNandDataCard_t::GetRegionSize(int region) {
  const int index = RegionIndex(region);
  if (index < 0) throw AvtnRegionInvalid_t(__FILE__, __LINE__, region);
  const auto& starts = m_layout->GetRegionStarts();
  const std::uint64_t end = index == 3 ? GetCapacity() : starts[index + 1];
  return end > starts[index] ? end - starts[index] : 0;
}

bool AvtnNandDataCard_t::PrepareRegion(int region, std::uint64_t dataSize, std::wstring& message) {
  static const wchar_t* const kTooLarge[] = {
      L"The basemap will not fit on the data card.", L"The obstacle data will not fit on the data card.",
      L"The airport data will not fit on the data card.", L"The terrain data will not fit on the data card."};
  const int index = RegionIndex(region);
  if (index < 0) throw AvtnRegionInvalid_t(__FILE__, __LINE__, region);
  std::vector<std::uint8_t> block;
  ReadBlock(0, block);
  std::uint8_t header[kHeaderSize] = {};
  for (int i = 0; i < 5; ++i) std::memcpy(header + 16 * i, kRegionFiles[i], std::strlen(kRegionFiles[i]));
  for (int i = 0; i < 4; ++i) PutWord(header + 80 + 4 * i, static_cast<std::uint32_t>(m_layout->GetRegionStarts()[i]));
  PutWord(header + 96, static_cast<std::uint32_t>(m_layout->GetUnitIdAddress()));
  std::memcpy(header + 100, block.data() + 100, kHeaderSize - 100);
  if (GetRegionSize(region) < dataSize) {
    message = kTooLarge[index];
    return false;
  }
  PutWord(header + 100 + 4 * index, static_cast<std::uint32_t>(dataSize));
  std::memcpy(block.data(), header, kHeaderSize);
  thr::Progress_t progress;
  EraseRange(0, GetBlockSize(), progress);
  Write(0, block.data(), block.size(), progress);
  return true;
}

void AvtnNandDataCard_t::ReadBlock(std::uint64_t block, std::vector<std::uint8_t>& bytes) {
  const std::uint64_t blocksPerChip = std::uint64_t{1} << (GetGeometry().DevSize - GetGeometry().BlockSize);
  glo::Assert(block <= blocksPerChip, __FILE__, __LINE__);
  bytes.resize(GetBlockSize());
  Read(block * GetBlockSize(), bytes.data(), bytes.size());
}

std::uint32_t AvtnNandDataCard_t::ReadWord(std::uint64_t address) {
  std::vector<std::uint8_t> bytes;
  ReadBlock(address / GetBlockSize(), bytes);
  const std::size_t offset = static_cast<std::size_t>(address % GetBlockSize());
  glo::Assert(offset + 4 <= bytes.size(), __FILE__, __LINE__);
  return GetWord(bytes.data() + offset);
}

void AvtnNandDataCard_t::WriteWord(std::uint64_t address, std::uint32_t value) {
  std::vector<std::uint8_t> bytes;
  const std::uint64_t block = address / GetBlockSize();
  ReadBlock(block, bytes);
  const std::size_t offset = static_cast<std::size_t>(address % GetBlockSize());
  glo::Assert(offset + 4 <= bytes.size(), __FILE__, __LINE__);
  PutWord(bytes.data() + offset, value);
  thr::Progress_t erased, written;
  EraseRange(block * GetBlockSize(), GetBlockSize(), erased);
  Write(block * GetBlockSize(), bytes.data(), bytes.size(), written);
}

}  // namespace usb
