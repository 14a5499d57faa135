#pragma once
// The one interface through which the application, the device dialogs and
// the transfer workers talk to a connected device of any kind. An operation
// a device class does not support fails an internal check (glo::Assert_t
// from KDX_Device): callers ask only for what the device's transfer kinds or
// its class promise.

#include <cstdint>
#include <string>
#include <vector>

#include "bio/BIO_Records.h"
#include "ftx/FTX_Course.h"
#include "ftx/FTX_Workout.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "glo/GLO_Time.h"
#include "ioa/IOA_Phase.h"
#include "ioa/IOA_ProductInventory.h"
#include "kdx/core/KDX_FitnessResults.h"
#include "kdx/core/KDX_Kinds.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"

class wxWindow;

namespace tui {
class MessageBoxIntf_t;
class ProgressDlgIntf_t;
}  // namespace tui

namespace kdx {

using Progress_t = thr::PhasedProgress_t<ioa::Phase_t>;

// What a transfer dialog hands its device's operations; the receivers pass
// it on without reading it.
struct TransferContext_t;

class Device_t : public glo::NonCopyable_t {
 public:
  virtual ~Device_t() = default;

  // The display name, as the device dialog lists it and "LastDevice" keeps it.
  virtual const std::wstring& GetName() const = 0;
  virtual const TransferKinds_t& GetSupportedTransfers() const = 0;
  // Whether the device has an options window for any of the kinds.
  virtual bool HasTransferOptions(const TransferKinds_t& kinds) const;
  virtual bool HasTransferOptions(TransferKind_t kind) const;
  // Made on the first call and kept by the device; called only when
  // HasTransferOptions(kinds) is true.
  virtual wxWindow* CreateOptionsDialog(const TransferKinds_t& kinds, wxWindow* parent);
  virtual void UpdateOptionsDialog(const DataKinds_t& kinds, wxWindow* parent);
  virtual std::vector<std::wstring> GetMapImages();
  virtual std::vector<std::wstring> GetBaseMapImages();
  virtual bool OptionsDialogIsEmpty() const;

  // Dialog side: runs the device's modal transfer dialog;
  // kdx::IncompleteTransfer_t unless it ends with OK. A device kind without
  // transfers of its own says they are not available (38300) and raises it.
  virtual void Send(vdb::Database_t& database, const DataKinds_t& kinds);
  // Worker side, for a worker that drives a progress dialog.
  virtual void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                    tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel);
  // Worker side, for a worker that reports progress in phases.
  virtual void Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                    Progress_t& progress, tui::MessageBoxIntf_t& messages);
  // Dialog side; the database stays the device's until its next dialog-side
  // receive or its end.
  virtual vdb::Database_t* Receive(const DataKinds_t& kinds);
  virtual glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                                   tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel);
  virtual void Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                       Progress_t& progress, tui::MessageBoxIntf_t& messages);

  virtual void ReceiveLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                   thr::Progress_t& progress);
  virtual void ReceivePhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress);
  // Implemented by no device.
  virtual void ReceivePhotos(vdb::Database_t& database, const std::wstring& folder, thr::CancelRequested_t& cancel,
                             thr::Progress_t& progress);
  virtual void ReceiveCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                 thr::Progress_t& progress);
  // The program's user-data folder, "/DeviceKmlOverlays/", the unit id and
  // "/"; nothing is made on disk. Fails as GetUnitId does.
  virtual std::wstring GetOverlayFolder();
  virtual void ReceiveRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                    thr::Progress_t& progress);
  virtual std::uint32_t GetUnitId();
  virtual glo::Time_t GetTime();
  virtual void SetName(const std::wstring& name);
  virtual glo::Optional_t<std::uint64_t> GetMapMemorySize();
  virtual ioa::ProductInventory_t GetProductInventory();
  virtual void SendLinkedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress);
  virtual void SendCustomMaps(vdb::Database_t& database, thr::CancelRequested_t& cancel, thr::Progress_t& progress);
  virtual void SendRasterImagery(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                 thr::Progress_t& progress);
  virtual void SendGeotaggedPhotos(vdb::Database_t& database, thr::CancelRequested_t& cancel,
                                   thr::Progress_t& progress);
  // Region files to a receiver on the link protocol.
  virtual void SendRegionFiles(const std::vector<std::wstring>& files, TransferContext_t* context,
                               Progress_t& progress);

  // Fitness data of a unit on the link protocol; each runs on the caller's
  // thread over a link of its own.
  virtual void SendWorkouts(const ftx::Workouts_t& workouts, const ftx::WorkoutOccurrences_t& occurrences);
  // Replaces both sets; both are empty again after a failure.
  virtual void ReceiveWorkouts(ftx::Workouts_t& workouts, ftx::WorkoutOccurrences_t& occurrences);
  // Runs, laps and run tracks through the fitness transfer dialog;
  // kdx::IncompleteTransfer_t unless it ends with OK.
  virtual void TransferFitnessData(FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks);
  virtual void SendCourses(const ftx::Courses_t& courses);
  // Adds to what the map holds; a failure keeps what was stored before it.
  virtual void ReceiveCourses(ftx::Courses_t& courses);
  virtual void SendUserProfile(const iol::Packet_t& profile);
  virtual ftx::UserProfile_t ReceiveUserProfile();
  virtual ftx::WorkoutLimits_t ReceiveWorkoutLimits();
  virtual ftx::CourseLimits_t ReceiveCourseLimits();

  // Pictures of a unit on the link protocol. The list runs on the caller's
  // thread over a link of its own; the others run their picture dialog and
  // raise kdx::IncompleteTransfer_t unless it ends with OK. A ".bmp" file a
  // picture, or one in the folder for each picture, named after it.
  virtual std::vector<bio::ImageInfo_t> GetImageList();
  virtual void WriteImage(const bio::ImageInfo_t& picture, const std::wstring& path);
  virtual void WriteImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder);
  virtual void ReadImage(const bio::ImageInfo_t& picture, const std::wstring& path);
  virtual void ReadImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder);
  // The unit's screen as bitmap information (header and colour table) and
  // bits; both stay as they were unless it ends with OK.
  virtual void GetScreenShot(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits);
};

}  // namespace kdx
