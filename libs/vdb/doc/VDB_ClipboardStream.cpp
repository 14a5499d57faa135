// The clipboard entries as document streams: the database's records or one
// track body after the program's header of the entry's version.

#include <cstdint>
#include <string>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "doc/DOC_Info.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/doc/VDB_DocStream.h"
#include "vdb/records/VDB_Track.h"

namespace vdb {

namespace {

// Gives the header that both writers put first. A version outside the three cases throws before
// any byte is written, so no entry goes out under a header its caller did not ask for.
const doc::Info_t& HeaderAt(std::uint16_t formatVersion) {
  switch (formatVersion) {
    case kFormatVersionClipboard:
      return GetClipboardDocInfo();
    case kFormatVersionCurrent:
      return GetCurrentDocInfo();
    case kFormatVersion2:
      return GetVersion2DocInfo();
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

class DocClipboardStream_t : public ClipboardStreamIntf_t {
 public:
  std::string WriteDatabase(const Database_t& database, std::uint16_t formatVersion) const override {
    const std::vector<std::uint8_t> bytes = WriteDocumentBytes(database, HeaderAt(formatVersion));
    return std::string(bytes.begin(), bytes.end());
  }

  // The track's body follows the header directly, with no length and type before it as a
  // document's records have, so only ReadTrack can take it back.
  std::string WriteTrack(const Track_t& track, std::uint16_t formatVersion) const override {
    const doc::Info_t& header = HeaderAt(formatVersion);
    bin::stringstream out;
    doc::Info_t::Write(out, header);
    DocContext_t context(static_cast<bin::ostream&>(out), header);
    track.Write(context);
    return std::string(out.GetData().begin(), out.GetData().end());
  }

  // The database must be empty, which ReadDocument asserts. Records go straight into its tables,
  // so a throw halfway leaves those already read in it.
  void ReadDatabase(const std::string& stream, Database_t& database) const override {
    ReadDocumentBytes(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size(), database);
  }

  void ReadTrack(const std::string& stream, Track_t& track) const override {
    bin::imemstream in(stream.data(), stream.size());
    const doc::Info_t header = doc::Info_t::Read(in);
    // A stream too short for a header, an empty one included, ends here before its version is used
    // to read a body.
    if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
    DocContext_t context(static_cast<bin::istream&>(in), header);
    Track_t pasted;
    pasted.Read(context);
    // Tested before the move: a body cut short throws while the caller's track is still untouched.
    if (!in.good()) throw BadStream_t(__FILE__, __LINE__);
    track = std::move(pasted);
  }
};

}  // namespace

const ClipboardStreamIntf_t& GetDocClipboardStream() {
  // Built on the first call and shared by all callers, which works because the class holds no
  // state.
  static const DocClipboardStream_t stream;
  return stream;
}

// These four add the document stream and call the three-argument overloads, not themselves.
void CopyDatabase(ClipboardIntf_t& clipboard, const Database_t& database) {
  CopyDatabase(clipboard, GetDocClipboardStream(), database);
}
void CopyTrack(ClipboardIntf_t& clipboard, const Track_t& track) { CopyTrack(clipboard, GetDocClipboardStream(), track); }
bool PasteDatabase(ClipboardIntf_t& clipboard, Database_t& database) {
  return PasteDatabase(clipboard, GetDocClipboardStream(), database);
}
bool PasteTrack(ClipboardIntf_t& clipboard, Track_t& track) {
  return PasteTrack(clipboard, GetDocClipboardStream(), track);
}

}  // namespace vdb
