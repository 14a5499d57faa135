#pragma once
// The user's waypoints, proximity waypoints, routes and tracks as device
// user-data files ("USERDATA.WPT", ".PRX", ".RTE", ".TRK") in the partition
// "USERDATA" of a map image, beside the map set when there is one; the same
// data as user-data image files and as GPX files cut to the kinds of a
// transfer.

#include <cstdint>
#include <string>

#include "dsk/DSK_Disk.h"
#include "glo/GLO_Optional.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_Kinds.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// Told just before the file of a kind is written or read.
class RezImagePhaseChangeIntf_t {
 public:
  virtual ~RezImagePhaseChangeIntf_t() = default;
  virtual void StartWaypoints() = 0;
  virtual void StartProximityWaypoints() = 0;
  virtual void StartRoutes() = 0;
  virtual void StartTracks() = 0;
};

// Shows the kinds as the transfer's phases (waypoints 7, proximity
// waypoints 6, routes 8, tracks 9); holds the progress, which it does not
// own.
class RezPhaseChange_t : public RezImagePhaseChangeIntf_t {
 public:
  explicit RezPhaseChange_t(Progress_t& progress) : m_progress(progress) {}
  void StartWaypoints() override { m_progress.SetPhase(ioa::Phase_t::kWaypoints, 0); }
  void StartProximityWaypoints() override { m_progress.SetPhase(ioa::Phase_t::kProximityWaypoints, 0); }
  void StartRoutes() override { m_progress.SetPhase(ioa::Phase_t::kRoutes, 0); }
  void StartTracks() override { m_progress.SetPhase(ioa::Phase_t::kTracks, 0); }

 private:
  Progress_t& m_progress;
};

// Tells nothing: the files' own writers and readers use it.
class SilentRezPhaseChange_t : public RezImagePhaseChangeIntf_t {
 public:
  void StartWaypoints() override {}
  void StartProximityWaypoints() override {}
  void StartRoutes() override {}
  void StartTracks() override {}
};

// Writes the kinds into the image's user-data partition: a new "USERDATA"
// beside a map set (the last partition giving back its unused tail when the
// set fills the image), partition 0 when it holds no map set, partition 1 of
// two. The files are made in memory first: when they do not fit,
// dsk::DiskFull_t is raised before the partition is touched, so the
// device's old user data stays. A pre-programmed image stays marked so.
void WriteRezImage(thr::Progress_t& progress, RezImagePhaseChangeIntf_t& phases, const vdb::Database_t& database,
                   DataKinds_t kinds, dsk::Disk_t& image);
// Reads the kinds from the image's user-data partition (proximity
// waypoints before waypoints); an image whose one partition holds a map set
// gives nothing. The readers' failures pass on, with what was read before.
void ReadRezImage(thr::Progress_t& progress, RezImagePhaseChangeIntf_t& phases, dsk::Disk_t& image,
                  DataKinds_t kinds, vdb::Database_t& database);

// Keeps only the kinds in the database (not journaled): without waypoints
// and routes no waypoint stays; routes alone keep the waypoints they use;
// waypoints alone lose the routes; tracks go unless asked. Maps, overlays
// and the map-set name stay.
void TrimToKinds(vdb::Database_t& database, const DataKinds_t& kinds);
// Reads the GPX file into the database and keeps the kinds; the progress
// advances twice (parsed, loaded). A file that does not parse leaves the
// database untouched.
void ReadGpxFile(thr::Progress_t& progress, const std::wstring& path, DataKinds_t kinds, vdb::Database_t& database);

// A user-data image file of the kinds, laid out for the space the
// destination offers (at most 4294967295 bytes). No room shows 5747 with
// the destination's label and ends the worker (glo::ExitThread_t).
void WriteRezFile(tui::MessageBoxIntf_t& messageBox, thr::CancelRequested_t& cancel, const vdb::Database_t& database,
                  const DataKinds_t& kinds, const std::wstring& destinationLabel,
                  const glo::Optional_t<std::uint64_t>& available, const std::wstring& path);
// Reads a user-data image file; a damaged file shows 5771, one of a newer
// version 5773, and the failure passes on to the caller.
void ReadRezFile(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                 const std::wstring& path, const DataKinds_t& kinds, vdb::Database_t& database);
// A GPX 1.1 file of a copy of the database cut to the kinds; the
// cancellable form writes nothing once cancelled.
void WriteGpxFile(const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& path);
void WriteGpxFileCancellable(const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& path,
                             thr::CancelRequested_t& cancel);

}  // namespace kdx
