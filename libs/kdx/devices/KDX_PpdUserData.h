#pragma once
// What the Pocket PC's transfers move besides the map image: user waypoints
// with the 16 category names, tracks in calls of at most 500 points, and
// the map-set directory of a storage location, over an open handheld. The
// device's own worker-side Send and Receive and the transfer thread share
// these loops; where the two differ, the rules say which way a loop goes.
// Also the conversions between the database's tracks and the handheld's
// track records, which go through the link protocol's D310 and D301.

#include <exception>
#include <functional>
#include <string>

#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_Kinds.h"
#include "ppd/PPD_Device.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"

namespace tui {
class MessageBoxIntf_t;
class ProgressDlgIntf_t;
}  // namespace tui

namespace kdx {

class TransferUiIntf_t;

// The text of "Your %1$@ has no map storage locations.".
inline constexpr unsigned kIdsNoStorageLocations = 8409;
// A track handle the handheld gives for a track it did not store.
inline constexpr std::int32_t kRefusedTrack = 255;

// The D310 header of the track as the handheld's header, with the track's
// point count. A name longer than the header holds is cut when written.
ppd::TrackHeader_t PpdTrackToHeader(const vdb::TrackId_t& key, const vdb::Track_t& track);
// The D301 point; a time beyond 32 bits of the link's clock is
// glo::OutOfRange_t.
ppd::TrackPoint_t PpdTrackpointToPoint(const vdb::Trackpoint_t& point, bool newSegment);
// iok::InvalidUserData_t (kind 2) for a position the database cannot hold.
void PpdPointToTrackpoint(const ppd::TrackPoint_t& in, vdb::Trackpoint_t& point, bool& newSegment);
// The key's name ("Track" for none), the display flag and the colour; a
// colour the D310 table lacks is iol::BadFrame_t.
void PpdHeaderToTrack(const ppd::TrackHeader_t& header, vdb::TrackId_t& key, vdb::Track_t& track);

struct PpdRules_t {
  // The tracks phase counts each track as well as its points, so headers go
  // even when no track has a point (the device's Send); otherwise a
  // document without track points sends no track.
  bool tracksInTotal = false;
  // A received track's pieces are named Hike, Hike 001, Hike 002 by the
  // segment routine (the device's Receive); otherwise each piece takes a
  // key made distinct in the new database.
  bool segmentNames = false;
  // Received waypoints keep no proximity distance (the device's Receive).
  bool dropProximity = false;
};

class PpdUserData_t {
 public:
  PpdUserData_t(ppd::Device_t& device, Progress_t& progress, thr::CancelRequested_t& cancel,
                const PpdRules_t& rules);

  // Waypoints of class 0 and 14 in key order (phase 7, none when there are
  // none) until the handheld refuses one, then the 16 category names
  // (phase 5).
  void SendWaypoints(const vdb::Database_t& database);
  // Every track's header, then its points in calls of at most 500, only
  // the first point flagged; a refused track sends no points (phase 9).
  void SendTracks(const vdb::Database_t& database);
  // The location's "VARDENTI.VDT" into the database's maps (phase 12).
  void ReceiveMaps(const ppd::ZelStorageLocation_t& location, vdb::Database_t& database);
  // The first waypoint of a key wins; then the category names the handheld
  // has replace the program's (phase 5).
  void ReceiveWaypoints(vdb::Database_t& database);
  // One database track for each segment of each handheld track (phase 9).
  void ReceiveTracks(vdb::Database_t& database);

  // With a cancel asked for: the map set being written is given up, then
  // glo::Terminate_t.
  void CheckCancel();

 private:
  void StoreTrackPiece(const vdb::TrackId_t& name, unsigned& counter, vdb::Track_t& track,
                       vdb::Database_t& database) const;

  ppd::Device_t& m_device;
  Progress_t& m_progress;
  thr::CancelRequested_t& m_cancel;
  PpdRules_t m_rules;
};

// The handheld's failures as the user sees them: 8214, 8215 and 8216 with
// the name the failure carries (error icon; 8216 also sets the connection
// up again at its next use), an invalid received item 8427 to 8429 with its
// name (warning icon). False for any other failure, also for an invalid
// item of another kind.
bool PpdCatchEntries(const std::exception_ptr& failure, tui::MessageBoxIntf_t& messages);
bool PpdCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui);

// The device's worker-side pieces: a cancel returns, the handheld's
// failures are shown and every one of them closes the dialog and ends the
// worker (glo::ExitThread_t); failures while showing or closing are
// ignored. Other failures pass on.
void RunPpdShowingFailures(const std::function<void()>& body, tui::MessageBoxIntf_t& messages,
                           tui::ProgressDlgIntf_t& dialog);

}  // namespace kdx
