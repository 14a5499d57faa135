#include "kdx/core/KDX_Device.h"

#include <string>

#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

// An operation the device class does not offer.
[[noreturn]] void Unsupported(unsigned line) { throw glo::Assert_t(__FILE__, line); }

// A device kind whose transfers are not built yet: 38300 names the command
// (by the transfer dialog's caption) and the transfer ends unfinished, so
// the transfer dialog stays open.
constexpr unsigned kTextNotAvailable = 38300, kTextSendToDevice = 9133, kTextReceiveFromDevice = 9135;
[[noreturn]] void TransferNotAvailable(unsigned command, unsigned line) {
  const std::wstring name = win::ResourceString_t(command, __FILE__, line).Get();
  win::ShowMessageBox(win::ResourceString_t(kTextNotAvailable, __FILE__, line)
                          .FormatArgs({name, win::GetAppMetaData().GetProductName()}, __FILE__, line),
                      win::kMbOk);
  throw IncompleteTransfer_t(__FILE__, line);
}

}  // namespace

bool Device_t::HasTransferOptions(const TransferKinds_t&) const { return false; }
bool Device_t::HasTransferOptions(TransferKind_t) const { return false; }
wxWindow* Device_t::CreateOptionsDialog(const TransferKinds_t&, wxWindow*) { Unsupported(__LINE__); }
void Device_t::UpdateOptionsDialog(const DataKinds_t&, wxWindow*) {}
std::vector<std::wstring> Device_t::GetMapImages() { Unsupported(__LINE__); }
std::vector<std::wstring> Device_t::GetBaseMapImages() { Unsupported(__LINE__); }
bool Device_t::OptionsDialogIsEmpty() const { return false; }

void Device_t::Send(vdb::Database_t&, const DataKinds_t&) { TransferNotAvailable(kTextSendToDevice, __LINE__); }
void Device_t::Send(vdb::Database_t&, const DataKinds_t&, tui::ProgressDlgIntf_t&, tui::MessageBoxIntf_t&,
                    thr::CancelRequested_t&) {
  Unsupported(__LINE__);
}
void Device_t::Send(vdb::Database_t&, const DataKinds_t&, thr::CancelRequested_t&, Progress_t&,
                    tui::MessageBoxIntf_t&) {
  Unsupported(__LINE__);
}
vdb::Database_t* Device_t::Receive(const DataKinds_t&) { TransferNotAvailable(kTextReceiveFromDevice, __LINE__); }
glo::SmartPtr_t<vdb::Database_t> Device_t::Receive(const DataKinds_t&, tui::ProgressDlgIntf_t&,
                                                   tui::MessageBoxIntf_t&, thr::CancelRequested_t&) {
  Unsupported(__LINE__);
}
void Device_t::Receive(vdb::Database_t&, const DataKinds_t&, thr::CancelRequested_t&, Progress_t&,
                       tui::MessageBoxIntf_t&) {
  Unsupported(__LINE__);
}

void Device_t::ReceiveLinkedPhotos(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}
void Device_t::ReceivePhotos(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) { Unsupported(__LINE__); }
void Device_t::ReceivePhotos(vdb::Database_t&, const std::wstring&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}
void Device_t::ReceiveCustomMaps(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}

std::wstring Device_t::GetOverlayFolder() {
  const std::uint32_t unitId = GetUnitId();
  std::wstring folder = win::GetUserDataFolder(win::GetAppMetaData().GetProductName());
  // The folder ends with its separator here; the overlay part brings its own.
  while (!folder.empty() && folder.back() == L'/') folder.pop_back();
  return folder + L"/DeviceKmlOverlays/" + std::to_wstring(unitId) + L"/";
}

void Device_t::ReceiveRasterImagery(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}
std::uint32_t Device_t::GetUnitId() { Unsupported(__LINE__); }
glo::Time_t Device_t::GetTime() { Unsupported(__LINE__); }
void Device_t::SetName(const std::wstring&) { Unsupported(__LINE__); }
glo::Optional_t<std::uint64_t> Device_t::GetMapMemorySize() { Unsupported(__LINE__); }
ioa::ProductInventory_t Device_t::GetProductInventory() { Unsupported(__LINE__); }
void Device_t::SendLinkedPhotos(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) { Unsupported(__LINE__); }
void Device_t::SendCustomMaps(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) { Unsupported(__LINE__); }
void Device_t::SendRasterImagery(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}
void Device_t::SendGeotaggedPhotos(vdb::Database_t&, thr::CancelRequested_t&, thr::Progress_t&) {
  Unsupported(__LINE__);
}
void Device_t::SendRegionFiles(const std::vector<std::wstring>&, TransferContext_t*, Progress_t&) {
  Unsupported(__LINE__);
}

void Device_t::SendWorkouts(const ftx::Workouts_t&, const ftx::WorkoutOccurrences_t&) { Unsupported(__LINE__); }
void Device_t::ReceiveWorkouts(ftx::Workouts_t&, ftx::WorkoutOccurrences_t&) { Unsupported(__LINE__); }
void Device_t::TransferFitnessData(FitnessRuns_t*, FitnessLaps_t*, FitnessTracks_t*) { Unsupported(__LINE__); }
void Device_t::SendCourses(const ftx::Courses_t&) { Unsupported(__LINE__); }
void Device_t::ReceiveCourses(ftx::Courses_t&) { Unsupported(__LINE__); }
void Device_t::SendUserProfile(const iol::Packet_t&) { Unsupported(__LINE__); }
ftx::UserProfile_t Device_t::ReceiveUserProfile() { Unsupported(__LINE__); }
ftx::WorkoutLimits_t Device_t::ReceiveWorkoutLimits() { Unsupported(__LINE__); }
ftx::CourseLimits_t Device_t::ReceiveCourseLimits() { Unsupported(__LINE__); }
std::vector<bio::ImageInfo_t> Device_t::GetImageList() { Unsupported(__LINE__); }
void Device_t::WriteImage(const bio::ImageInfo_t&, const std::wstring&) { Unsupported(__LINE__); }
void Device_t::WriteImages(const std::vector<bio::ImageInfo_t>&, const std::wstring&) { Unsupported(__LINE__); }
void Device_t::ReadImage(const bio::ImageInfo_t&, const std::wstring&) { Unsupported(__LINE__); }
void Device_t::ReadImages(const std::vector<bio::ImageInfo_t>&, const std::wstring&) { Unsupported(__LINE__); }
void Device_t::GetScreenShot(std::vector<std::uint8_t>&, std::vector<std::uint8_t>&) { Unsupported(__LINE__); }

}  // namespace kdx
