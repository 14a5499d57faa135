#include "vdb/doc/VDB_Clipboard.h"

#include <initializer_list>

#include "bin/BIN_memstream.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_Error.h"

namespace vdb {

namespace {

// The order in which a paste looks for entries, and in which a copy writes
// them. The application's waypoint lists exist in the file versions only.
constexpr std::initializer_list<std::uint16_t> kPasteOrder = {kFormatVersionClipboard, kFormatVersionCurrent,
                                                               kFormatVersion2};
constexpr std::initializer_list<std::uint16_t> kWaypointsOrder = {kFormatVersionCurrent, kFormatVersion2};

// The data versions a document stream reader knows.
constexpr std::uint16_t kOldestDataVersion = kDataVersionVdt;
constexpr std::uint16_t kNewestDataVersion = kDataVersionCurrent;

unsigned FormatOf(ClipboardIntf_t& clipboard, std::uint16_t formatVersion, const wchar_t* kind) {
  return clipboard.RegisterFormat(GetClipboardFormatName(formatVersion, kind));
}

bool HasAny(ClipboardIntf_t& clipboard, const wchar_t* kind, std::initializer_list<std::uint16_t> versions) {
  for (std::uint16_t version : versions)
    if (clipboard.IsFormatAvailable(FormatOf(clipboard, version, kind))) return true;
  return false;
}

void Copy(ClipboardIntf_t& clipboard, const wchar_t* kind, std::initializer_list<std::uint16_t> versions,
          const WriteStream_t& writeStream) {
  for (std::uint16_t version : versions) {
    win::OClipBinary_t payload(writeStream(version));
    clipboard.SetData(FormatOf(clipboard, version, kind), payload.TakeBlock());
  }
}

// The checked stream of the newest entry of the kind, or nothing.
glo::Optional_t<std::string> NewestEntry(ClipboardIntf_t& clipboard, const wchar_t* kind,
                                         std::initializer_list<std::uint16_t> versions = kPasteOrder) {
  for (std::uint16_t version : versions) {
    const unsigned format = FormatOf(clipboard, version, kind);
    if (!clipboard.IsFormatAvailable(format)) continue;
    const glo::Optional_t<win::ClipBlock_t> block = clipboard.GetData(format);
    if (!block.IsSet()) continue;
    return CheckedClipboardStream(block.Get(), version);
  }
  return {};
}

}  // namespace

constexpr unsigned kFirstMemoryFormat = 0xC000;

unsigned MemoryClipboard_t::RegisterFormat(const std::wstring& name) {
  for (std::size_t i = 0; i < m_names.size(); ++i)
    if (m_names[i] == name) return kFirstMemoryFormat + static_cast<unsigned>(i);
  m_names.push_back(name);
  return kFirstMemoryFormat + static_cast<unsigned>(m_names.size() - 1);
}

bool MemoryClipboard_t::IsFormatAvailable(unsigned format) const {
  for (const auto& entry : m_entries)
    if (entry.first == format) return true;
  return false;
}

void MemoryClipboard_t::SetData(unsigned format, win::ClipBlock_t block) {
  for (auto& entry : m_entries) {
    if (entry.first == format) {
      entry.second = std::move(block);
      return;
    }
  }
  m_entries.emplace_back(format, std::move(block));
}

glo::Optional_t<win::ClipBlock_t> MemoryClipboard_t::GetData(unsigned format) {
  for (const auto& entry : m_entries)
    if (entry.first == format) return entry.second;
  return {};
}

std::vector<std::wstring> MemoryClipboard_t::GetFormatNames() const {
  std::vector<std::wstring> names;
  for (const auto& entry : m_entries) names.push_back(m_names.at(entry.first - kFirstMemoryFormat));
  return names;
}

std::wstring GetClipboardFormatName(std::uint16_t formatVersion, const std::wstring& kind) {
  return L"KORVEX VDB" + std::to_wstring(formatVersion) + L" " + kind;
}

unsigned GetWaypointsFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion) {
  return FormatOf(clipboard, formatVersion, kClipboardKindWaypoints);
}
unsigned GetTrackFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion) {
  return FormatOf(clipboard, formatVersion, kClipboardKindTrack);
}
unsigned GetDatabaseFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion) {
  return FormatOf(clipboard, formatVersion, kClipboardKindDatabase);
}

bool ClipboardHasWaypoints(ClipboardIntf_t& clipboard) {
  return HasAny(clipboard, kClipboardKindWaypoints, kWaypointsOrder);
}
bool ClipboardHasData(ClipboardIntf_t& clipboard) {
  return HasAny(clipboard, kClipboardKindTrack,
                {kFormatVersionCurrent, kFormatVersionClipboard, kFormatVersion2});
}
bool ClipboardHasDatabase(ClipboardIntf_t& clipboard) {
  return HasAny(clipboard, kClipboardKindDatabase,
                {kFormatVersionCurrent, kFormatVersionClipboard, kFormatVersion2});
}

void CopyDatabase(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, const Database_t& database) {
  Copy(clipboard, kClipboardKindDatabase, kPasteOrder,
       [&](std::uint16_t version) { return stream.WriteDatabase(database, version); });
}

void CopyTrack(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, const Track_t& track) {
  Copy(clipboard, kClipboardKindTrack, kPasteOrder, [&](std::uint16_t version) { return stream.WriteTrack(track, version); });
}

bool PasteDatabase(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, Database_t& database) {
  const glo::Optional_t<std::string> entry = NewestEntry(clipboard, kClipboardKindDatabase);
  if (!entry.IsSet()) return false;
  stream.ReadDatabase(entry.Get(), database);
  return true;
}

bool PasteTrack(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, Track_t& track) {
  const glo::Optional_t<std::string> entry = NewestEntry(clipboard, kClipboardKindTrack);
  if (!entry.IsSet()) return false;
  Track_t pasted;
  stream.ReadTrack(entry.Get(), pasted);
  track = std::move(pasted);
  return true;
}

void CopyWaypoints(ClipboardIntf_t& clipboard, const WriteStream_t& writeStream) {
  Copy(clipboard, kClipboardKindWaypoints, kWaypointsOrder, writeStream);
}

bool PasteWaypoints(ClipboardIntf_t& clipboard, const std::function<void(const std::string& stream)>& readStream) {
  const glo::Optional_t<std::string> entry = NewestEntry(clipboard, kClipboardKindWaypoints, kWaypointsOrder);
  if (!entry.IsSet()) return false;
  readStream(entry.Get());
  return true;
}

std::string CheckedClipboardStream(const win::ClipBlock_t& block, std::uint16_t expectedFormatVersion) {
  std::string bytes;
  try {
    bytes = win::IClipBinary_t(block).Get();
  } catch (const win::Error_t&) {
    throw BadClipboardData_t(__FILE__, __LINE__, "The byte count exceeds the block.");
  }
  bin::imemstream in(bytes.data(), bytes.size());
  std::uint32_t magic = 0, recordLength = 0;
  std::uint16_t dataVersion = 0, formatVersion = 0;
  std::uint8_t recordType = 0;
  in >> magic >> dataVersion >> recordLength >> recordType >> formatVersion;
  if (!in.good() || magic != doc::Info_t::kMagic)
    throw BadClipboardData_t(__FILE__, __LINE__, "Not a document stream.");
  if (dataVersion < kOldestDataVersion || dataVersion > kNewestDataVersion)
    throw BadClipboardData_t(__FILE__, __LINE__, "Unknown data version " + std::to_string(dataVersion) + ".");
  // The start of every document stream: the magic, the data version, then
  // the record of type 'D' (a u32 payload length, the type byte) whose
  // payload is the format version. The length must hold the format version
  // and fit in what follows.
  if (recordType != doc::Info_t::kDataVersionRecord || recordLength < sizeof formatVersion ||
      recordLength - sizeof formatVersion > static_cast<std::uint64_t>(in.Remaining()))
    throw BadClipboardData_t(__FILE__, __LINE__, "No format version record.");
  if (formatVersion != expectedFormatVersion)
    throw BadClipboardData_t(__FILE__, __LINE__,
                             "Format version " + std::to_string(formatVersion) + " under the name of " +
                                 std::to_string(expectedFormatVersion) + ".");
  return bytes;
}

}  // namespace vdb
