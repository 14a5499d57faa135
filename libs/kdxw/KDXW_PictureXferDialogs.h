#pragma once
// The screenshot and picture dialogs of the link-protocol units: progress
// dialogs on template 5884 that start their worker when they open and stop
// it when they go. The work and every message are the worker's; a dialog
// ends with IDOK only when the worker finished well.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_UiThread.h"
#include "bio/BIO_Workers.h"
#include "kdxw/KDXW_WorkerDialog.h"

namespace bio {

// What the three kinds share: the progress template, the worker thread and
// its stop.
class PictureDialogBase_t : public kdx::WorkerProgressDlg_t {
 protected:
  PictureDialogBase_t();
};

class GpsScreenShotDialog_t : public PictureDialogBase_t {
 public:
  void OnInitDialog() override;

 protected:
  // The two vectors are the caller's and outlive the dialog.
  GpsScreenShotDialog_t(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits,
                        const UnitAddress_t& address);

 private:
  ScreenShotParams_t m_params;
};

class SerialGpsScreenShotDialog_t : public GpsScreenShotDialog_t {
 public:
  SerialGpsScreenShotDialog_t(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits,
                              const std::wstring& portName, std::uint32_t baudRate);
};

class UsbGpsScreenShotDialog_t : public GpsScreenShotDialog_t {
 public:
  UsbGpsScreenShotDialog_t(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& bits,
                           const std::wstring& devicePath);
};

class GpsSingleXferDialog_t : public PictureDialogBase_t {
 public:
  void OnInitDialog() override;

 protected:
  GpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture, const std::wstring& path,
                        const UnitAddress_t& address);

 private:
  SingleXferParams_t m_params;
};

class SerialGpsSingleXferDialog_t : public GpsSingleXferDialog_t {
 public:
  SerialGpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture, const std::wstring& path,
                              const std::wstring& portName, std::uint32_t baudRate);
};

class UsbGpsSingleXferDialog_t : public GpsSingleXferDialog_t {
 public:
  UsbGpsSingleXferDialog_t(std::int32_t direction, const ImageInfo_t& picture, const std::wstring& path,
                           const std::wstring& devicePath);
};

class GpsXferDialog_t : public PictureDialogBase_t {
 public:
  void OnInitDialog() override;

 protected:
  GpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures, const std::wstring& folder,
                  const UnitAddress_t& address);

 private:
  ListXferParams_t m_params;
};

class SerialGpsXferDialog_t : public GpsXferDialog_t {
 public:
  SerialGpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures, const std::wstring& folder,
                        const std::wstring& portName, std::uint32_t baudRate);
};

class UsbGpsXferDialog_t : public GpsXferDialog_t {
 public:
  UsbGpsXferDialog_t(std::int32_t direction, const std::vector<ImageInfo_t>& pictures, const std::wstring& folder,
                     const std::wstring& devicePath);
};

// Installs the runners through which the units show these dialogs.
void InstallPictureDialogs();

}  // namespace bio
