// The track transfers: one track log of flagged points (A300) or named
// tracks of a header and their points (A301, A302).
#include <cstdio>
#include <memory>
#include <string>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "iok/IOK_Channel.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_RecordFactory.h"
#include "iol/IOL_Packet.h"
#include "win/WIN_ResourceString.h"

namespace iok {
namespace {

const ioa::Protocols_t::Entry_t kTrackLogProtocol{'A', 300};
const ioa::Protocols_t::Entry_t kTrackProtocol{'A', 301};
const ioa::Protocols_t::Entry_t kTrackProtocol302{'A', 302};

// Handed to SendRecordsCount together with the count by both kinds of track send.
constexpr unsigned kTrackLimitMessage = 7596;
constexpr unsigned kTrackName = 7576;

// The counter in decimal, zero-filled to at least three digits.
std::wstring PieceNumber(unsigned counter) {
  // Sixteen characters hold the ten digits of the largest 32-bit counter and the terminator. 7
  // becomes 007, while 1234 keeps its four digits.
  wchar_t text[16];
  std::swprintf(text, 16, L"%03u", counter);
  return text;
}

// Sends the points of one track through a single record object that is refilled for each point.
// Only the first point carries the start flag, which is how the unit can tell where one track ends
// and the next begins. A track without points sends nothing.
void SendTrackPoints(iol::Link_t& link, TrackPointInterface_t& record, const vdb::Track_t& track,
                     TransferProgress_t& progress) {
  bool first = true;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
    record.FromDatabase(*it, first);
    link.SendPacket(dynamic_cast<const iol::Packet_t&>(record));
    first = false;
    progress.Advance(1);
  }
}

// The sum is part of the count announced to the unit, so it has to match the number of records
// SendTrackPoints sends later.
std::size_t CountTrackPoints(const vdb::Database_t& database) {
  std::size_t count = 0;
  for (const auto& entry : database.GetTracks()) count += entry.second.GetPointCount();
  return count;
}

}  // namespace

// Finds a free key for the next piece of a track. Counter 0 tries the bare name, later values add
// a number, and the counter is left at the next number to try, so a following piece goes on from
// there. With RUN taken and counter 0, RUN is tried first, then RUN 001 is returned if free and
// the counter stands at 2.
vdb::TrackId_t MakeSegmentTrackKey(const vdb::Database_t& database, const vdb::TrackId_t& base, unsigned& counter) {
  vdb::TrackId_t key = base;
  const std::wstring baseText = base.GetName().GetText() + L" ";
  do {
    if (counter == 0) {
      counter = 1;
      key = base;
    } else {
      key.SetName(vdb::Name_t(baseText + PieceNumber(counter)));
      ++counter;
    }
  } while (database.HasTrack(key));
  return key;
}

// Stores one received piece under a name not yet in the database. A301 numbers the pieces through
// the caller's counter; A302 leaves the counter alone and lets the database make the key distinct.
// Another protocol number raises an exception, so a new track protocol needs its own branch here.
void InsertReceivedTrack(const ioa::Protocols_t::Entry_t& protocol, vdb::TrackId_t key, unsigned& counter,
                         vdb::Track_t& track, vdb::Database_t& database) {
  glo::Assert(protocol.tag == 'A', __FILE__, __LINE__);
  if (protocol.number == 301) {
    database.InsertTrack(MakeSegmentTrackKey(database, key, counter), track);
  } else if (protocol.number == 302) {
    if (database.HasTrack(key)) database.MakeDistinctTrackId(key);
    database.InsertTrack(key, track);
  } else {
    throw ioa::Exception_t(__FILE__, __LINE__);
  }
}

// The order of the tests is the order of preference: a unit that lists several track protocols
// gets the log A300 first, then A301, then A302. Without any of them an empty database still
// counts as a successful send.
void Channel_t::SendTracks(const vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  Guarded([&] {
    if (GetProtocols().Holds(kTrackLogProtocol))
      SendTrackLog(database, progress);
    else if (GetProtocols().Holds(kTrackProtocol))
      SendA301Tracks(kTrackProtocol, database, progress);
    else if (GetProtocols().Holds(kTrackProtocol302))
      SendA301Tracks(kTrackProtocol302, database, progress);
    else if (!database.GetTracks().empty())
      // A send that returned would tell the user the tracks are on the unit.
      throw ioa::Exception_t(__FILE__, __LINE__);
  });
}

// Uses the same preference as SendTracks. A unit without a track protocol is no error here: the
// database simply gains no tracks.
void Channel_t::ReceiveTracks(vdb::Database_t& database, TransferProgress_t& progress) {
  CheckCommandProtocol();
  Guarded([&] {
    if (GetProtocols().Holds(kTrackLogProtocol))
      ReceiveTrackLog(database, progress);
    else if (GetProtocols().Holds(kTrackProtocol))
      ReceiveA301Tracks(kTrackProtocol, database, progress);
    else if (GetProtocols().Holds(kTrackProtocol302))
      ReceiveA301Tracks(kTrackProtocol302, database, progress);
  });
}

void Channel_t::SendTrackLog(const vdb::Database_t& database, TransferProgress_t& progress) {
  const std::unique_ptr<TrackPointInterface_t> point(
      CreateTrackPointRecord(DataTypeAfter(kTrackLogProtocol, 0)));
  const std::size_t count = CountTrackPoints(database);
  // Returns before the count record, so a database without points starts no transfer.
  if (count == 0) return;
  progress.SetPhase(ioa::Phase_t::kTracks, static_cast<unsigned>(count));
  SendRecordsCount(count, kTrackLimitMessage);
  // Names and segments are the log's own: only each track's start is marked.
  for (const auto& entry : database.GetTracks()) SendTrackPoints(GetLink(), *point, entry.second, progress);
  EndRecordsSend(kTransferTracks, GetLink().GetDefaultTimeout());
}

// Serves A301 and A302 alike: the protocol decides the data types, the first for the header and
// the second for the points.
void Channel_t::SendA301Tracks(const ioa::Protocols_t::Entry_t& protocol, const vdb::Database_t& database,
                               TransferProgress_t& progress) {
  // Headers are records too and must be counted. Two tracks of 3 and 5 points make 2 + 8 = 10
  // records. A track without points still sends its header.
  const std::size_t count = database.GetTracks().size() + CountTrackPoints(database);
  if (count == 0) return;
  const std::unique_ptr<TrackHeaderInterface_t> header(CreateTrackHeaderRecord(DataTypeAfter(protocol, 0)));
  const std::unique_ptr<TrackPointInterface_t> point(CreateTrackPointRecord(DataTypeAfter(protocol, 1)));
  progress.SetPhase(ioa::Phase_t::kTracks, static_cast<unsigned>(count));
  SendRecordsCount(count, kTrackLimitMessage);
  for (const auto& [key, track] : database.GetTracks()) {
    header->FromDatabase(key, track);
    GetLink().SendPacket(dynamic_cast<const iol::Packet_t&>(*header));
    progress.Advance(1);
    SendTrackPoints(GetLink(), *point, track, progress);
  }
  EndRecordsSend(kTransferTracks, GetLink().GetDefaultTimeout());
}

// Cuts the one log of the unit into tracks at the segment flags and names them with the resource
// text and a running number. Flags 1, 0, 0, 1, 0 give piece 001 with three points and piece 002
// with two.
void Channel_t::ReceiveTrackLog(vdb::Database_t& database, TransferProgress_t& progress) {
  const std::unique_ptr<TrackPointInterface_t> record(CreateTrackPointRecord(DataTypeAfter(kTrackLogProtocol, 0)));
  auto& packet = dynamic_cast<iol::Packet_t&>(*record);
  SendCommand(kTransferTracks);
  const unsigned count = ReceiveRecordsCount();
  progress.SetPhase(ioa::Phase_t::kTracks, count);
  vdb::Track_t current;
  unsigned pieces = 0;
  const auto storePiece = [&] {
    // The first point usually carries a flag while nothing has been gathered yet; skipping the
    // empty piece avoids an empty track and a wasted number.
    if (current.GetPointCount() == 0) return;
    ++pieces;
    const std::wstring name = win::ResourceString_t(kTrackName, __FILE__, __LINE__).Get() + L" " + PieceNumber(pieces);
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(name)), current);
    current.ClearTrackpoints();
  };
  for (unsigned i = 0; i < count; ++i) {
    GetLink().GetPacket(packet, GetLink().GetDefaultTimeout());
    vdb::Trackpoint_t point;
    bool newSegment = false;
    try {
      record->ToDatabase(point, newSegment);
    } catch (const InvalidUserData_t&) {
      // Raised again with kind 3 and no item name, because a log point belongs to no named track.
      throw InvalidUserData_t(3, std::string(), __FILE__, __LINE__);
    }
    // The flag belongs to the point just read, so the earlier points are stored before this one is
    // appended.
    if (newSegment) storePiece();
    current.AppendTrackpoint(point);
    progress.Advance(1);
  }
  // No flag follows the last piece, so it is stored here.
  storePiece();
  ReceiveTransferEnd(kTransferTracks, {packet.GetPacketId()});
}

void Channel_t::ReceiveA301Tracks(const ioa::Protocols_t::Entry_t& protocol, vdb::Database_t& database,
                                  TransferProgress_t& progress) {
  const std::unique_ptr<TrackHeaderInterface_t> header(CreateTrackHeaderRecord(DataTypeAfter(protocol, 0)));
  const std::unique_ptr<TrackPointInterface_t> point(CreateTrackPointRecord(DataTypeAfter(protocol, 1)));
  auto& headerPacket = dynamic_cast<iol::Packet_t&>(*header);
  auto& pointPacket = dynamic_cast<iol::Packet_t&>(*point);
  SendCommand(kTransferTracks);
  unsigned count = ReceiveRecordsCount();
  progress.SetPhase(ioa::Phase_t::kTracks, count);
  if (count != 0) {
    // Pieces whose track name ToStrictName refuses wait here until all others are stored, so that
    // a substitute name cannot take a valid one.
    DeferredTracks_t deferred;
    std::string name;
    vdb::TrackId_t key;
    vdb::Track_t current;
    unsigned pieces = 0;
    const auto storePiece = [&] {
      std::wstring wide;
      if (ToStrictName(name, wide)) {
        key.SetName(vdb::Name_t(wide));
        // InsertReceivedTrack takes a reference it may change. The copy leaves current as the
        // header filled it, ready for the next piece of the same track.
        vdb::Track_t piece = current;
        InsertReceivedTrack(protocol, key, pieces, piece, database);
      } else {
        deferred.push_back({name, key, current});
      }
    };
    // The first record has to be a header, since a point before it would have no track to join.
    GetLink().GetPacket(headerPacket, GetLink().GetDefaultTimeout());
    header->ToDatabase(name, key, current);
    // From here count is the number of records still to come, headers included.
    --count;
    progress.Advance(1);
    while (count != 0) {
      const std::size_t which =
          GetLink().GetPacket(std::vector<iol::Packet_t*>{&headerPacket, &pointPacket}, GetLink().GetDefaultTimeout());
      if (which == 0) {
        if (current.GetPointCount() != 0) storePiece();
        // After the store: the new track's first piece takes its bare name.
        pieces = 0;
        header->ToDatabase(name, key, current);
      } else {
        vdb::Trackpoint_t trackpoint;
        bool newSegment = false;
        try {
          point->ToDatabase(trackpoint, newSegment);
          // A flag on the first point after a header cuts nothing, as there is no earlier point to
          // store.
          if (newSegment && current.GetPointCount() != 0) {
            storePiece();
            current.ClearTrackpoints();
          }
          current.AppendTrackpoint(trackpoint);
        } catch (const TrackPositionUnknown_t& unknown) {
          // The point is dropped; the segment it opened still ends the piece.
          if (unknown.GetNewSegment() != 0 && current.GetPointCount() != 0) {
            storePiece();
            current.ClearTrackpoints();
          }
        } catch (const InvalidUserData_t&) {
          // Here the track is known, so the error carries its name.
          throw InvalidUserData_t(2, name, __FILE__, __LINE__);
        }
      }
      --count;
      progress.Advance(1);
    }
    if (current.GetPointCount() != 0) storePiece();
    for (auto& entry : deferred) {
      entry.key.SetName(vdb::Name_t(ToLenientName(entry.name)));
      // Every deferred piece starts again at the bare name. Under A301 three pieces of a track X
      // become X, X 001 and X 002, because the names already stored are skipped.
      pieces = 0;
      InsertReceivedTrack(protocol, entry.key, pieces, entry.track, database);
    }
  }
  ReceiveTransferEnd(kTransferTracks, {headerPacket.GetPacketId(), pointPacket.GetPacketId()});
}

}  // namespace iok
