#include "kdx/devices/KDX_GpsPictures.h"

#include <mutex>
#include <utility>

#include "bio/BIO_Channel.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "thr/THR_CancelRequested.h"

namespace kdx {

namespace {

struct InstalledPictureRunners_t {
  std::mutex lock;
  PictureDialogRunners_t runners;
};

InstalledPictureRunners_t& PictureRunners() {
  static InstalledPictureRunners_t installed;
  return installed;
}

void RequireOk(int result, unsigned line) {
  if (result != kTransferDialogOk) throw IncompleteTransfer_t(__FILE__, line);
}

}  // namespace

void SetPictureDialogRunners(PictureDialogRunners_t runners) {
  InstalledPictureRunners_t& installed = PictureRunners();
  std::lock_guard<std::mutex> hold(installed.lock);
  installed.runners = std::move(runners);
}

PictureDialogRunners_t GetPictureDialogRunners() {
  InstalledPictureRunners_t& installed = PictureRunners();
  std::lock_guard<std::mutex> hold(installed.lock);
  glo::Assert(installed.runners.screenShot && installed.runners.single && installed.runners.list, __FILE__, __LINE__);
  return installed.runners;
}

bio::UnitAddress_t Gps_t::GetUnitAddress() {
  GpsXferParams_t params;
  DescribeTransport(params);
  bio::UnitAddress_t address;
  address.portName = params.portName;
  address.baudRate = params.baudRate;
  address.usbPath = params.usbPath;
  return address;
}

std::vector<bio::ImageInfo_t> Gps_t::GetImageList() {
  // A link of its own at 9600 baud whose cancel is never set.
  thr::CancelRequestedFunctor_t cancel;
  const std::unique_ptr<iol::Link_t> link = CreateLink(cancel);
  glo::Assert(link != nullptr, __FILE__, __LINE__);
  bio::Channel_t channel(*link);
  return channel.GetImageList();
}

void Gps_t::WriteImage(const bio::ImageInfo_t& picture, const std::wstring& path) {
  RequireOk(GetPictureDialogRunners().single(0, picture, path, GetUnitAddress()), __LINE__);
}

void Gps_t::WriteImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder) {
  RequireOk(GetPictureDialogRunners().list(0, pictures, folder, GetUnitAddress()), __LINE__);
}

void Gps_t::ReadImage(const bio::ImageInfo_t& picture, const std::wstring& path) {
  RequireOk(GetPictureDialogRunners().single(1, picture, path, GetUnitAddress()), __LINE__);
}

void Gps_t::ReadImages(const std::vector<bio::ImageInfo_t>& pictures, const std::wstring& folder) {
  RequireOk(GetPictureDialogRunners().list(1, pictures, folder, GetUnitAddress()), __LINE__);
}

void Gps_t::GetScreenShot(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits) {
  // Filled only by a screenshot that ended well.
  std::vector<std::uint8_t> shotInformation, shotBits;
  RequireOk(GetPictureDialogRunners().screenShot(&shotInformation, &shotBits, GetUnitAddress()), __LINE__);
  information = std::move(shotInformation);
  bits = std::move(shotBits);
}

}  // namespace kdx
