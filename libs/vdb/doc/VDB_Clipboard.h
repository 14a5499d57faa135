#pragma once
// Records of the database on the clipboard. Every copy puts the same data
// on the clipboard once per format version, each under a format named
// "KORVEX VDB" + version + " " + kind, so that an older copy of the program
// finds the newest version it knows; a paste takes the newest version
// offered. Each entry is a complete document stream (header, then the
// records or the track body) in the binary payload form (a u32 byte count,
// then the bytes).
//
// Clipboard bytes come from any program: before anything is read, the
// entry's header is checked (magic, data version, and the format version
// the format's name promises), and the stream readers bound every count by
// the bytes that remain.
//
// The window system's clipboard is reached through ClipboardIntf_t; the
// dialog framework supplies the real one, MemoryClipboard_t serves tests
// and programs without a display.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_DocInfo.h"
#include "win/WIN_ClipData.h"

namespace vdb {

class Database_t;
class Track_t;

inline constexpr const wchar_t* kClipboardKindWaypoints = L"Waypoints";
inline constexpr const wchar_t* kClipboardKindTrack = L"Track";
inline constexpr const wchar_t* kClipboardKindDatabase = L"Database";

// Clipboard data that is not a document stream this program can read: a
// damaged block, another program's bytes, an unknown version.
class BadClipboardData_t : public glo::Exception_t {
 public:
  BadClipboardData_t(const char* sourceFile, unsigned line, const std::string& detail)
      : glo::Exception_t(sourceFile, line, L"The clipboard does not hold data this program can read.", detail) {}
};

// The clipboard as the database uses it.
class ClipboardIntf_t {
 public:
  virtual ~ClipboardIntf_t() = default;
  // The number of a format name; the same name gives the same number.
  virtual unsigned RegisterFormat(const std::wstring& name) = 0;
  virtual bool IsFormatAvailable(unsigned format) const = 0;
  // Puts a block on the clipboard (opened and emptied by the caller).
  virtual void SetData(unsigned format, win::ClipBlock_t block) = 0;
  // A copy of the format's block, or nothing when the clipboard does not
  // offer it (or could not be opened).
  virtual glo::Optional_t<win::ClipBlock_t> GetData(unsigned format) = 0;
};

// A clipboard in memory: formats numbered from 0xC000 in the order they
// are first registered.
class MemoryClipboard_t : public ClipboardIntf_t {
 public:
  unsigned RegisterFormat(const std::wstring& name) override;
  bool IsFormatAvailable(unsigned format) const override;
  // Setting a format again replaces its block in place.
  void SetData(unsigned format, win::ClipBlock_t block) override;
  glo::Optional_t<win::ClipBlock_t> GetData(unsigned format) override;
  // Empties the clipboard, as opening it for writing does.
  void Empty() { m_entries.clear(); }
  // The names of the formats on the clipboard, in the order they were set.
  std::vector<std::wstring> GetFormatNames() const;

 private:
  std::vector<std::wstring> m_names;
  std::vector<std::pair<unsigned, win::ClipBlock_t>> m_entries;
};

// The document stream as the clipboard needs it: a complete stream (the
// header at a format version, then the payload) written from, and read
// into, a database or a track. Readers raise the stream's failures.
class ClipboardStreamIntf_t {
 public:
  virtual ~ClipboardStreamIntf_t() = default;
  virtual std::string WriteDatabase(const Database_t& database, std::uint16_t formatVersion) const = 0;
  virtual std::string WriteTrack(const Track_t& track, std::uint16_t formatVersion) const = 0;
  virtual void ReadDatabase(const std::string& stream, Database_t& database) const = 0;
  virtual void ReadTrack(const std::string& stream, Track_t& track) const = 0;
};

// "KORVEX VDB" + the format version in decimal + " " + the kind word.
std::wstring GetClipboardFormatName(std::uint16_t formatVersion, const std::wstring& kind);
unsigned GetWaypointsFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion);
unsigned GetTrackFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion);
unsigned GetDatabaseFormat(ClipboardIntf_t& clipboard, std::uint16_t formatVersion);

// A "Waypoints" entry of version 109 or 108 is offered.
bool ClipboardHasWaypoints(ClipboardIntf_t& clipboard);
// A "Track" entry of version 109, 125 or 108 is offered.
bool ClipboardHasData(ClipboardIntf_t& clipboard);
// A "Database" entry of version 109, 125 or 108 is offered.
bool ClipboardHasDatabase(ClipboardIntf_t& clipboard);

// The document stream of this program (VDB_DocStream.h) under the
// program's own headers of versions 125, 109 and 108. Reading a database
// needs a fresh one; a malformed stream raises BadStream_t.
const ClipboardStreamIntf_t& GetDocClipboardStream();

// The three "Database" (or "Track") entries, versions 125, 109 and 108 in
// this order. Without a stream argument, the document stream.
void CopyDatabase(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, const Database_t& database);
void CopyTrack(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, const Track_t& track);
// Reads the newest entry offered (125, 109, 108), after checking it; true
// when one was read. Nothing offered: false, the target unchanged. A bad
// entry raises BadClipboardData_t (or the stream reader's failure).
// PasteDatabase fills the database it is given: callers hand it a fresh
// one and merge only after a successful read. PasteTrack changes the track
// only when the read succeeded.
bool PasteDatabase(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, Database_t& database);
bool PasteTrack(ClipboardIntf_t& clipboard, const ClipboardStreamIntf_t& stream, Track_t& track);
void CopyDatabase(ClipboardIntf_t& clipboard, const Database_t& database);
void CopyTrack(ClipboardIntf_t& clipboard, const Track_t& track);
bool PasteDatabase(ClipboardIntf_t& clipboard, Database_t& database);
bool PasteTrack(ClipboardIntf_t& clipboard, Track_t& track);

// The waypoint list is written and read by the application; these put its
// streams on the clipboard as the "Waypoints" entries of versions 109 and
// 108, and hand the checked stream of the newest one offered to the reader
// (false when there is none).
using WriteStream_t = std::function<std::string(std::uint16_t formatVersion)>;
void CopyWaypoints(ClipboardIntf_t& clipboard, const WriteStream_t& writeStream);
bool PasteWaypoints(ClipboardIntf_t& clipboard, const std::function<void(const std::string& stream)>& readStream);

// The stream a clipboard block in the binary payload form holds, once
// checked: a count beyond the block, a header without the program's magic,
// an unknown data version or a format version other than the one expected
// raise BadClipboardData_t.
std::string CheckedClipboardStream(const win::ClipBlock_t& block, std::uint16_t expectedFormatVersion);

}  // namespace vdb
