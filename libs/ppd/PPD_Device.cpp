#include "ppd/PPD_Device.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "iok/IOK_MapWaypointRecords.h"
#include "iok/IOK_TextField.h"
#include "iol/IOL_Frame.h"
#include "ppd/PPD_Exception.h"
#include "win/WIN_Locale.h"
#include "win/WIN_ResourceString.h"

namespace ppd {

namespace {

constexpr unsigned kTextZel = 8219;
// Name fields of 32 units or bytes, the path field of 256 units.
constexpr std::size_t kNameUnits = 32;
constexpr std::size_t kPathUnits = 256;

// UTF-16 text of a field of units, up to its zero and at most units - 1 of
// them, so a request built from it has room for its zero; a pair cut at the
// end is dropped and a lone half becomes U+FFFD.
std::wstring ReadUtf16(const std::uint8_t* at, std::size_t units) {
  std::vector<std::uint16_t> code;
  for (std::size_t i = 0; i + 1 < units; ++i) {
    const auto unit = static_cast<std::uint16_t>(at[2 * i] | (at[2 * i + 1] << 8));
    if (unit == 0) break;
    code.push_back(unit);
  }
  if (!code.empty() && code.back() >= 0xD800 && code.back() < 0xDC00) code.pop_back();
  std::wstring text;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const std::uint16_t unit = code[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < code.size() && code[i + 1] >= 0xDC00 && code[i + 1] < 0xE000) {
      text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (code[i + 1] - 0xDC00)));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      text.push_back(static_cast<wchar_t>(0xFFFD));
    } else {
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  return text;
}

// Writes at most units - 1 code units and the zero; a character that would
// not fit whole is left out with all after it.
void WriteUtf16(std::uint8_t* at, std::size_t units, const std::wstring& text) {
  std::size_t used = 0;
  auto put = [&](std::uint16_t unit) {
    at[2 * used] = static_cast<std::uint8_t>(unit);
    at[2 * used + 1] = static_cast<std::uint8_t>(unit >> 8);
    ++used;
  };
  for (const wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(c);
    if (code > 0xFFFF) {
      if (used + 2 >= units) break;
      const std::uint32_t v = code - 0x10000;
      put(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
      put(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      if (used + 1 >= units) break;
      put(static_cast<std::uint16_t>(code));
    }
  }
  at[2 * used] = 0;
  at[2 * used + 1] = 0;
}

// Narrow text of a field, up to its zero and at most bytes - 1 of it.
std::string ReadNarrow(const std::uint8_t* at, std::size_t bytes) {
  std::size_t length = 0;
  while (length + 1 < bytes && at[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(at), length);
}

std::wstring FromAnsi(const std::string& text) {
  return glo::ToWideString(text.data(), text.size(), win::GetAnsiCodePage(), true);
}

// The ANSI text cut to at most bytes, never inside a character.
std::string ToAnsiCut(const std::wstring& text, std::size_t bytes) {
  std::string out;
  for (const wchar_t c : text) {
    std::string one;
    try {
      one = glo::ToNarrowString(std::wstring(1, c), win::GetAnsiCodePage());
    } catch (const glo::Exception_t&) {
      one.assign(1, '?');
    }
    if (out.size() + one.size() > bytes) break;
    out += one;
  }
  return out;
}

// UTF-8 text cut to at most bytes, never inside a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::wstring ZelName() {
  try {
    return win::ResourceString_t(kTextZel, __FILE__, __LINE__).Get();
  } catch (const glo::Exception_t&) {
    return L"Korvex Zel";
  }
}

std::vector<std::uint8_t> IndexInput(std::int32_t index) {
  std::vector<std::uint8_t> input(4);
  WriteU32(input.data(), static_cast<std::uint32_t>(index));
  return input;
}

float ReadF32(const std::uint8_t* at) {
  const std::uint32_t bits = ReadU32(at);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void WriteF32(std::uint8_t* at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  WriteU32(at, bits);
}


// The waypoint-transfer protocol the blocks' records belong to.
const ioa::Protocols_t::Entry_t kWaypointProtocol{'A', 100};

// The record's bytes for the waypoint; while they are more than the block
// holds, the longest text loses its last character (the record's own limits
// count characters, a code page may need several bytes for one).
template <class Record_t>
std::vector<std::uint8_t> WaypointRecordBytes(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint,
                                              std::size_t blockSize) {
  using Limits_t = iok::MapWaypointBase_t;
  vdb::Waypoint_t cut = waypoint;
  cut.comment = iok::CutCharacters(cut.comment, Limits_t::kCommentLength);
  cut.streetAddress = iok::CutCharacters(cut.streetAddress, Limits_t::kAddressLength);
  cut.crossRoad = iok::CutCharacters(cut.crossRoad, Limits_t::kIntersectionLength);
  cut.facility = iok::CutCharacters(cut.facility, Limits_t::kFacilityLength);
  cut.city = iok::CutCharacters(cut.city, Limits_t::kCityLength);
  std::wstring* texts[] = {&cut.comment, &cut.streetAddress, &cut.crossRoad, &cut.facility, &cut.city};
  for (;;) {
    Record_t record(kWaypointProtocol);
    record.FromDatabase(key, cut);
    std::vector<std::uint8_t> bytes = record.Write().GetData();
    if (bytes.size() <= blockSize) return bytes;
    std::wstring* longest = texts[0];
    for (std::wstring* text : texts)
      if (text->size() > longest->size()) longest = text;
    // Only the name is left, which the record limits in bytes itself.
    glo::Assert(!longest->empty(), __FILE__, __LINE__);
    longest->pop_back();
  }
}

template <class Record_t>
void FillWaypointBlock(std::vector<std::uint8_t>& block, const vdb::WaypointId_t& key,
                       const vdb::Waypoint_t& waypoint) {
  const std::vector<std::uint8_t> bytes = WaypointRecordBytes<Record_t>(key, waypoint, block.size());
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  std::copy(bytes.begin(), bytes.end(), block.begin());
}

template <class Record_t>
void ReadWaypointBlock(const std::vector<std::uint8_t>& block, std::string& name, vdb::WaypointId_t& key,
                       vdb::Waypoint_t& waypoint) {
  Record_t record(kWaypointProtocol);
  record.Read(iol::Frame_t(record.GetPacketId(), block));
  record.ToDatabase(name, key, waypoint);
}

}  // namespace

ZelStorageLocation_t::ZelStorageLocation_t(std::uint8_t flag, std::uint8_t kind, std::uint32_t used, std::uint64_t free,
                                           std::wstring name, std::wstring path)
    : m_flag(flag), m_kind(kind), m_used(used), m_free(free), m_name(std::move(name)), m_path(std::move(path)) {}

ZelStorageLocation_t ZelStorageLocation_t::FromRecord100(const std::uint8_t* record) {
  return ZelStorageLocation_t(record[0], record[1], ReadU32(record + 4), ReadU32(record + 8),
                              ReadUtf16(record + 12, kNameUnits), std::wstring());
}

ZelStorageLocation_t ZelStorageLocation_t::FromRecord110(const std::uint8_t* record) {
  return ZelStorageLocation_t(0, record[0], ReadU32(record + 4), ReadU32(record + 8),
                              FromAnsi(ReadNarrow(record + 12, kNameUnits)), ReadUtf16(record + 44, kPathUnits));
}

std::array<std::uint8_t, kTrackHeaderSize> TrackHeader_t::ToBytes() const {
  std::array<std::uint8_t, kTrackHeaderSize> bytes{};
  bytes[0] = display;
  bytes[1] = color;
  WriteU32(bytes.data() + 4, pointCount);
  const std::string cut = CutUtf8(name, kTrackNameBytes);
  std::copy(cut.begin(), cut.end(), bytes.begin() + 8);
  return bytes;
}

TrackHeader_t TrackHeader_t::FromBytes(const std::uint8_t* bytes) {
  TrackHeader_t header;
  header.display = bytes[0];
  header.color = bytes[1];
  header.pointCount = ReadU32(bytes + 4);
  header.name = ReadNarrow(bytes + 8, kTrackNameBytes + 1);
  return header;
}

void TrackPoint_t::ToBytes(std::uint8_t* bytes) const {
  std::fill(bytes, bytes + kTrackPointSize, std::uint8_t{0});
  WriteU32(bytes, static_cast<std::uint32_t>(latitude));
  WriteU32(bytes + 4, static_cast<std::uint32_t>(longitude));
  WriteU32(bytes + 8, time);
  WriteF32(bytes + 12, altitude);
  WriteF32(bytes + 16, depth);
  bytes[20] = newSegment ? 1 : 0;
}

TrackPoint_t TrackPoint_t::FromBytes(const std::uint8_t* bytes) {
  TrackPoint_t point;
  point.latitude = static_cast<std::int32_t>(ReadU32(bytes));
  point.longitude = static_cast<std::int32_t>(ReadU32(bytes + 4));
  point.time = ReadU32(bytes + 8);
  point.altitude = ReadF32(bytes + 12);
  point.depth = ReadF32(bytes + 16);
  point.newSegment = bytes[20] != 0;
  return point;
}

OutputStream_t::~OutputStream_t() {
  if (!m_abandoned) ReleaseStream();
}

void OutputStream_t::Open(const std::wstring& library, const std::wstring& function,
                          const std::vector<std::uint8_t>& request) {
  glo::Assert(!m_stream, __FILE__, __LINE__);
  std::unique_ptr<RapiStreamIntf_t> stream;
  const std::int32_t result = GetRapi().InvokeStream(library, function, request, stream);
  if (result != 0 || !stream) throw Error_t(__FILE__, __LINE__, result);
  m_stream = std::move(stream);
}

void OutputStream_t::Write(const std::uint8_t* bytes, std::uint32_t count) {
  if (!m_stream) throw Error_t(__FILE__, __LINE__);
  std::uint32_t written = 0;
  const std::int32_t result = m_stream->Write(bytes, count, written);
  if (result != 0) throw Error_t(__FILE__, __LINE__, result);
  if (written < count) throw Error_t(__FILE__, __LINE__);
}

void OutputStream_t::ReleaseStream() {
  if (!m_stream) return;
  try {
    m_stream->Release();
  } catch (...) {
  }
  m_stream.reset();
}

Device_t::Device_t() = default;
Device_t::~Device_t() = default;

void Device_t::OpenLocationForWrite(const ZelStorageLocation_t& location, std::uint32_t byteCount) {
  m_stream.Open(kLibrary, L"OpenLocationForWrite", LocationRequest(location, static_cast<std::int32_t>(byteCount)));
}

void Device_t::GetLocationVDT(const ZelStorageLocation_t& location, std::vector<std::uint8_t>& file) {
  const std::vector<std::uint8_t> request = LocationRequest(location, 0);
  std::vector<std::uint8_t> reply;
  const std::int32_t result = GetRapi().Invoke(kLibrary, L"GetLocationVDT", request, reply);
  if (result != 0) throw Error_t(__FILE__, __LINE__, result);
  file.insert(file.end(), reply.begin(), reply.end());
}

std::unique_ptr<ZelWaypoint_t> Device_t::GetWaypoint(std::int32_t index) {
  const std::vector<std::uint8_t> input = IndexInput(index);
  std::vector<std::uint8_t> reply(WaypointBlockSize());
  if (Invoke(kLibrary, L"GetWaypoint", input.size(), input.data(), reply) != reply.size()) return nullptr;
  std::unique_ptr<ZelWaypoint_t> waypoint = NewWaypoint();
  waypoint->GetBlock() = reply;
  return waypoint;
}

bool Device_t::PutWaypoint(const ZelWaypoint_t& waypoint) {
  glo::Assert(waypoint.GetBlock().size() == WaypointBlockSize(), __FILE__, __LINE__);
  std::vector<std::uint8_t> reply(1);
  return Invoke(kLibrary, L"PutWaypoint", waypoint.GetBlock().size(), waypoint.GetBlock().data(), reply) == 1 &&
         reply[0] == 0;
}

std::uint32_t Device_t::GetUnitId() { return static_cast<std::uint32_t>(InvokeForValue(kLibrary, L"GetUnitId")); }
std::int32_t Device_t::GetWaypointCount() { return InvokeForValue(kLibrary, L"GetWaypointCount"); }
std::int32_t Device_t::GetTrackCount() { return InvokeForValue(kLibrary, L"GetTrackCount"); }

std::optional<TrackHeader_t> Device_t::GetTrackDescription(std::int32_t index) {
  const std::vector<std::uint8_t> input = IndexInput(index);
  std::vector<std::uint8_t> reply(kTrackHeaderSize);
  if (Invoke(kLibrary, L"GetTrackDescription", input.size(), input.data(), reply) != kTrackHeaderSize)
    return std::nullopt;
  return TrackHeader_t::FromBytes(reply.data());
}

bool Device_t::GetTrackPoints(const TrackPointsRequest_t& request, std::vector<TrackPoint_t>& points) {
  glo::Assert(request.count >= 0 && points.size() == static_cast<std::size_t>(request.count), __FILE__, __LINE__);
  std::uint8_t input[12];
  WriteU32(input, static_cast<std::uint32_t>(request.track));
  WriteU32(input + 4, static_cast<std::uint32_t>(request.first));
  WriteU32(input + 8, static_cast<std::uint32_t>(request.count));
  std::vector<std::uint8_t> reply(points.size() * kTrackPointSize);
  if (Invoke(kLibrary, L"GetTrackPoints", sizeof input, input, reply) != reply.size()) return false;
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = TrackPoint_t::FromBytes(reply.data() + i * kTrackPointSize);
  return true;
}

bool Device_t::PutTrack(const TrackHeader_t& header, std::int32_t& handle) {
  const auto bytes = header.ToBytes();
  std::vector<std::uint8_t> reply(4);
  if (Invoke(kLibrary, L"PutTrack", bytes.size(), bytes.data(), reply) != 4) return false;
  handle = static_cast<std::int32_t>(ReadU32(reply.data()));
  return true;
}

bool Device_t::PutTrackPoints(std::int32_t handle, const std::vector<TrackPoint_t>& points) {
  glo::Assert(points.size() <= kMaxPointsPerCall, __FILE__, __LINE__);
  std::vector<std::uint8_t> input(8 + points.size() * kTrackPointSize);
  WriteU32(input.data(), static_cast<std::uint32_t>(handle));
  WriteU32(input.data() + 4, static_cast<std::uint32_t>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) points[i].ToBytes(input.data() + 8 + i * kTrackPointSize);
  std::vector<std::uint8_t> reply(1);
  return Invoke(kLibrary, L"PutTrackPoints", input.size(), input.data(), reply) == 1 && reply[0] == 1;
}

void Device_t::Write(const std::uint8_t* bytes, std::uint32_t count) { m_stream.Write(bytes, count); }

void Device_t::Cancel() { m_stream.Abandon(); }

void Device_t::ReadLocations(std::size_t recordSize, std::vector<ZelStorageLocation_t>& locations,
                             std::uint8_t kind, ZelStorageLocation_t (*parse)(const std::uint8_t*)) {
  for (std::size_t a = 1; a <= 8; a *= 2) {
    std::vector<std::uint8_t> reply(a * 16 * recordSize);
    std::size_t length = 0;
    try {
      length = Invoke(kLibrary, L"GetStorageLocations", reply);
    } catch (const MemoryOverflow_t&) {
      continue;
    }
    for (std::size_t at = 0; at + recordSize <= length; at += recordSize) {
      ZelStorageLocation_t location = parse(reply.data() + at);
      if (location.GetKind() == kind) locations.push_back(std::move(location));
    }
    return;
  }
}

Device100_t::Device100_t() : m_product(1, 1, {ZelName()}) { GetConnection().SetDeviceName(ZelName()); }

void Device100_t::GetStorageLocations(std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind) {
  ReadLocations(kLocationRecord100, locations, kind, &ZelStorageLocation_t::FromRecord100);
}

std::vector<std::uint8_t> Device100_t::LocationRequest(const ZelStorageLocation_t& location,
                                                       std::int32_t value) const {
  std::vector<std::uint8_t> request(kLocationRequest100, 0);
  request[0] = location.GetKind();
  WriteU32(request.data() + 4, static_cast<std::uint32_t>(value));
  WriteUtf16(request.data() + 8, kNameUnits, location.GetName());
  return request;
}

std::wstring UnitDescription(const std::vector<std::uint8_t>& unitInfo) {
  glo::Assert(unitInfo.size() == kUnitInfoSize, __FILE__, __LINE__);
  return FromAnsi(ReadNarrow(unitInfo.data() + 4, 32));
}

Device110_t::Device110_t() {
  const std::vector<std::uint8_t> info = InvokeForBytes(kLibrary, L"GetUnitInfo", kUnitInfoSize);
  const std::wstring description = UnitDescription(info);
  m_product = ioa::ProductData_t(static_cast<std::uint16_t>(ReadU32(info.data() + 40)),
                                 static_cast<std::int16_t>(ReadU32(info.data() + 36)), {description});
  GetConnection().SetDeviceName(description);
  ReadProtocols();
}

void Device110_t::ReadProtocols() {
  for (std::size_t a = 1; a <= 3; ++a) {
    std::vector<std::uint8_t> reply(a * 80);
    std::size_t length = 0;
    try {
      length = Invoke(kLibrary, L"GetDevicePCP", reply);
    } catch (const MemoryOverflow_t&) {
      continue;
    } catch (const Exception_t&) {
      return;
    }
    ioa::Protocols_t protocols;
    for (std::size_t at = 0; at + 4 <= length; at += 4)
      protocols.Append({static_cast<char>(reply[at]),
                        static_cast<std::uint16_t>(reply[at + 2] | (reply[at + 3] << 8))});
    m_protocols = std::move(protocols);
    return;
  }
}

void Device110_t::GetStorageLocations(std::vector<ZelStorageLocation_t>& locations, std::uint8_t kind) {
  ReadLocations(kLocationRecord110, locations, kind, &ZelStorageLocation_t::FromRecord110);
}

std::vector<std::uint8_t> Device110_t::LocationRequest(const ZelStorageLocation_t& location,
                                                       std::int32_t value) const {
  std::vector<std::uint8_t> request(kLocationRequest110, 0);
  WriteU32(request.data(), static_cast<std::uint32_t>(value));
  WriteUtf16(request.data() + 4, kPathUnits, location.GetPath());
  return request;
}

void Device110_t::GetWaypointCategories(std::vector<std::wstring>& names) {
  glo::Assert(names.size() >= kCategoryCount, __FILE__, __LINE__);
  const std::vector<std::uint8_t> block = InvokeForBytes(kLibrary, L"GetWaypointCategories", kCategoryBlockSize);
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    const std::uint8_t* field = block.data() + i * kCategoryField;
    std::size_t length = 0;
    while (length < kCategoryField && field[length] != 0) ++length;
    const std::wstring name = FromAnsi(std::string(reinterpret_cast<const char*>(field), length));
    if (!name.empty()) names[i] = name;
  }
}

bool Device110_t::PutWaypointCategories(const std::vector<std::wstring>& names) {
  glo::Assert(names.size() >= kCategoryCount, __FILE__, __LINE__);
  std::vector<std::uint8_t> block(kCategoryBlockSize, 0);
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    const std::string name = ToAnsiCut(names[i], kCategoryField);
    std::copy(name.begin(), name.end(), block.begin() + static_cast<std::ptrdiff_t>(i * kCategoryField));
  }
  std::vector<std::uint8_t> reply(1);
  return Invoke(kLibrary, L"PutWaypointCategories", block.size(), block.data(), reply) == 1 && reply[0] == 0;
}

std::unique_ptr<Device_t> OpenDevice() {
  ConnectionUse_t use;
  const std::int32_t version = InvokeForValue(kLibrary, L"GetZelRAPIVersion");
  if (version == 100) return std::make_unique<Device100_t>();
  if (version == 110) return std::make_unique<Device110_t>();
  try {
    GetConnection().SetDeviceName(UnitDescription(InvokeForBytes(kLibrary, L"GetUnitInfo", kUnitInfoSize)));
  } catch (const glo::Exception_t&) {
  }
  throw UnknownApiVersion_t(version, __FILE__, __LINE__);
}

void ZelWaypointD109_t::FromWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  FillWaypointBlock<iok::D109Wpt_t>(GetBlock(), key, waypoint);
}

void ZelWaypointD109_t::ToWaypoint(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  ReadWaypointBlock<iok::D109Wpt_t>(GetBlock(), name, key, waypoint);
}

void ZelWaypointD110_t::FromWaypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  FillWaypointBlock<iok::D110Wpt_t>(GetBlock(), key, waypoint);
}

void ZelWaypointD110_t::ToWaypoint(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  ReadWaypointBlock<iok::D110Wpt_t>(GetBlock(), name, key, waypoint);
}

}  // namespace ppd
