#pragma once
// The device class of receivers on the link protocol (serial or USB). A
// receiver is never kept connected: every query opens a new link through the
// subclass and a channel over it under the receiver's lock, makes its one
// request and closes both again. The transfers run over a channel that the
// transfer code has opened (under the same lock), so a query and a transfer
// never interleave on the wire.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "bio/BIO_Workers.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_InitFixData.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_Protocols.h"
#include "iok/IOK_Channel.h"
#include "iol/IOL_Link.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_CriticalSection.h"
#include "win/WIN_DebugServer.h"

namespace kdx {

class Gps_t : public Device_t {
 public:
  Gps_t() = default;
  ~Gps_t() override = default;

  const TransferKinds_t& GetSupportedTransfers() const override { return m_supported; }

  using Device_t::Receive;
  using Device_t::Send;
  // Dialog side: the receiver's transfer dialog with the kinds;
  // kdx::IncompleteTransfer_t unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // Into a new database that replaces (and deletes) the last one received;
  // it stays the device's.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;

  // Query cycles. Every failure of the link, the channel or the packets
  // reaches the caller after channel and link are closed and the lock is
  // left.
  void SetName(const std::wstring& name) override;
  // The region information's memory size, always present.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;
  ioa::ProductInventory_t GetProductInventory() override;
  virtual std::uint32_t GetDisconnectTimeout();
  // The receiver's clock on a link and channel of its own, without the
  // lock; a date the clock cannot be is glo::OutOfRange_t.
  glo::Time_t GetTime() override;
  // A request that fails gives the defaults (0xFF, 0xFF, 0xFFFF); failures
  // to open the link or to identify the receiver propagate.
  virtual ioa::InitFixData_t GetInitFixData();

  // A new link to the receiver with the cancellation source; the caller owns
  // it. The source outlives the link.
  virtual std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) = 0;
  virtual const ioa::ProductData_t& GetProductData() const { return m_productData; }

  // Inside a transfer, over its open channel; none takes the lock.
  // Uploads one map region.
  virtual void SendRegion(TransferContext_t* context, iok::Channel_t& channel, Progress_t& progress,
                          bin::istream& stream, std::uint32_t size, std::uint16_t regionId);
  // Waypoints (1), routes (3) and tracks (4), 200 ms apart, and before the
  // first too when delayFirst; other kinds are not handled here.
  virtual void SendData(const vdb::Database_t& database, const DataKinds_t& kinds, TransferContext_t* context,
                        iok::Channel_t& channel, Progress_t& progress, bool delayFirst);
  // The map-set directory (0), when the region information allows maps,
  // then waypoints (1), routes (3) and tracks (4), 200 ms apart.
  virtual void ReceiveData(vdb::Database_t& database, const DataKinds_t& kinds, TransferContext_t* context,
                           iok::Channel_t& channel, Progress_t& progress, tui::MessageBoxIntf_t& messageBox,
                           bool delayFirst);

  // Sends the regions of the ".rgn" files of the list in order; other paths
  // are skipped. kdx::BadRegionFile_t for a file that cannot be opened or is
  // not a region file (the files after it are not sent),
  // kdx::RegionTranferFailure_t for a region the receiver did not store.
  void SendRegionFiles(const std::vector<std::wstring>& files, TransferContext_t* context,
                       Progress_t& progress) override;

  void SendWorkouts(const ftx::Workouts_t& workouts, const ftx::WorkoutOccurrences_t& occurrences) override;
  void ReceiveWorkouts(ftx::Workouts_t& workouts, ftx::WorkoutOccurrences_t& occurrences) override;
  void TransferFitnessData(FitnessRuns_t* runs, FitnessLaps_t* laps, FitnessTracks_t* tracks) override;
  void SendCourses(const ftx::Courses_t& courses) override;
  void ReceiveCourses(ftx::Courses_t& courses) override;
  void SendUserProfile(const iol::Packet_t& profile) override;
  ftx::UserProfile_t ReceiveUserProfile() override;
  ftx::WorkoutLimits_t ReceiveWorkoutLimits() override;
  ftx::CourseLimits_t ReceiveCourseLimits() override;

  // The picture operations over the transfer's link: the serial port at
  // the rate of the options window, or the USB path.
  std::vector<bio::ImageInfo_t> GetImageList() override;
  void WriteImage(const bio::ImageInfo_t& picture, const std::wstring& path) override;
  void WriteImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder) override;
  void ReadImage(const bio::ImageInfo_t& picture, const std::wstring& path) override;
  void ReadImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder) override;
  void GetScreenShot(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits) override;
  // The walk of one file from after its header: each region with a number
  // other than 0 goes to TransferRegion. Phase 15 at the end of the file, 16
  // after a region that asks for a pause.
  virtual void SendRegions(bin::istream& stream, Progress_t& progress, TransferContext_t* context);
  // Sends one region from the stream (at its data) on a link and channel of
  // its own under the lock, leaving the stream at the region's end; true
  // when the receiver stored it.
  virtual bool TransferRegion(TransferContext_t* context, bin::istream& stream, std::uint16_t regionId,
                              std::uint32_t size, Progress_t& progress);

 protected:
  // The link of the transfer: a serial port and rate, or a USB path.
  virtual void DescribeTransport(GpsXferParams_t& params) = 0;
  // The same link for the picture dialogs.
  bio::UnitAddress_t GetUnitAddress();
  // Runs the transfer dialog with a temporary file for the map image
  // (gone when it returns).
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);

  // Called once by each subclass constructor: the kinds the finders allow
  // the protocols, 16 for the legacy aviation-database products, 26 always.
  void Init(const ioa::Protocols_t& protocols, const ioa::ProductData_t& productData,
            const CapabilitiesFinderList_t& finders, win::DebugServer_t* debugLog);

 private:
  // CreateLink's link; glo::Assert_t when it made none.
  std::unique_ptr<iol::Link_t> OpenLink(thr::CancelRequested_t& cancel);
  // One fitness exchange on a link of its own, deleted on every way out.
  template <class Exchange_t>
  auto OnOwnLink(Exchange_t exchange);
  // One query cycle: under the lock, a new link and a channel for the
  // request, closed again in reverse order whatever happens.
  template <class Request_t>
  auto Query(Request_t request);

  win::CriticalSection_t m_lock;
  TransferKinds_t m_supported;
  ioa::ProductData_t m_productData;
  std::shared_ptr<vdb::Database_t> m_received;
};

// Spaces the request sequences of one transfer: each Wait after the first
// (and the first too when armed at the start) pauses 200 ms.
class TransferDelay_t {
 public:
  TransferDelay_t(ioa::Channel_t& channel, bool armed) : m_channel(&channel), m_armed(armed) {}
  // A cancel during the pause raises glo::Terminate_t.
  void Wait();

 private:
  ioa::Channel_t* m_channel;
  bool m_armed;
};

// Waypoints (1, with their proximity waypoints and categories), routes (3)
// and tracks (4) over an open channel, 200 ms apart, and before the first
// too when delayFirst.
void SendUserData(const vdb::Database_t& database, const DataKinds_t& kinds, iok::Channel_t& channel,
                  Progress_t& progress, bool delayFirst);
// The receiver's map-set directory into the database's map set (phase 12 of
// two steps), through a temporary file that is gone afterwards; a file that
// does not read is glo::Exception_t.
void ReceiveMapSetDirectory(vdb::Database_t& database, iok::Channel_t& channel, Progress_t& progress);
// Waypoints, routes and tracks of the kinds, each after the delay's wait.
void ReceiveUserData(vdb::Database_t& database, const DataKinds_t& kinds, iok::Channel_t& channel,
                     Progress_t& progress, TransferDelay_t& delay);

// Whether a map transfer may go on, by the region information's status:
// 0 yes; 1 and 2 (no maps) string 5743, 3 (no map memory) 5744, both no;
// 4 (pre-programmed maps would be erased) yes when the erase is confirmed,
// else the warning 5742 decides (No: no).
bool CheckRegionInfo(const ioa::KmapRgnInfo_t& info, bool eraseConfirmed, tui::MessageBoxIntf_t& messageBox);
// Warning 5742 with the maker's web site, where erased pre-programmed data
// can be had again.
std::wstring PreprogrammedDataWarning();

// Message-box flags and answers (the Win32 values).
inline constexpr unsigned kWarningOk = 0x30;
inline constexpr unsigned kWarningYesNoDefaultNo = 0x134;
inline constexpr int kAnswerNo = 7;

}  // namespace kdx
