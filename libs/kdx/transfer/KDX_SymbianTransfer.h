#pragma once
// The file-transfer strategy of a phone: every file lives on the phone's
// memory card, reached through the phone connectivity layer by the phone's
// serial number. A description's location becomes a phone path by putting
// "\\E:" in front of it.

#include <cstdint>
#include <string>
#include <vector>

#include "kdx/core/KDX_MSTORTransfer.h"

namespace kdx {

class SymbianTransfer_t : public MSTORTransferIntf_t {
 public:
  static constexpr const wchar_t* kCardPrefix = L"\\\\E:";
  // The message of a phone file in use.
  static constexpr unsigned kIdsExitPhoneApplication = 8444;

  explicit SymbianTransfer_t(const std::wstring& serialNumber);

  // The phone's friendly name; "Korvex Wayfell" for a phone no search found.
  std::wstring GetDevicePath() const override;
  // Makes the folder of the path and each missing one above it; an existing
  // folder is no failure, a library failure kdx::MSTORTroubleCommunicating_t.
  void CreateFolderFor(const std::wstring& devicePath) override;
  // The cancel functor and the wait flag are not used.
  bool Exists(const std::wstring& devicePath, thr::CancelRequested_t& cancel, bool wait) override;
  // The memory card's free space, whatever the path; empty when the library
  // fails. A copy keeps the old file until the new one is whole, so what it
  // replaces is no room.
  glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePath) override;
  void BeginTransfer(const KorvexDeviceFileIntf_t&, std::int32_t) override {}
  void EndTransfer() override {}
  // The first location of "SupplementalMaps" in the first of the formats
  // that has one (glo::Assert_t without), as a phone path.
  std::wstring GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                       const std::vector<std::wstring>& formats, std::int32_t direction) override;
  std::wstring ToDevicePath(const std::wstring& location) const override { return kCardPrefix + location; }
  // Without the "\\E:" it begins with (exactly so); any other path unchanged.
  std::wstring FromDevicePath(const std::wstring& devicePath) const override;
  // The rest of the stream from its position.
  void SendStream(fil::FileIntf_t& source, const std::wstring& devicePath, Progress_t& progress,
                  thr::CancelRequested_t& cancel) override;
  // A file in use: kdx::MSTORTroubleCommunicating_t with message 8444.
  void SendFile(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                thr::CancelRequested_t& cancel) override;
  // Phase 12 with the size plus 2; kdx::MSTORFileNotFound_t without the
  // file, glo::OutOfRange_t for one of 2 GB or more.
  void ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                   thr::CancelRequested_t& cancel) override;
  // As ReceiveFile, with phase 5.
  void ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                        thr::CancelRequested_t& cancel) override;
  // The "VARDENTI.VDT" beside the image on the phone; kdx::MSTORFileNotFound_t
  // without one.
  void ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                            thr::CancelRequested_t& cancel) override;
  // Places the sent image's "VARDENTI.VDT" beside it on the phone; an image
  // without one (or a damaged one) places nothing, and a library failure is
  // ignored.
  void OnTransferEnd(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                     thr::CancelRequested_t& cancel) override;

  const std::wstring& GetSerialNumber() const { return m_serialNumber; }

 private:
  void Send(const std::wstring& localPath, const std::wstring& devicePath, Progress_t& progress,
            thr::CancelRequested_t& cancel);
  void Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase, Progress_t& progress,
               thr::CancelRequested_t& cancel);

  std::wstring m_serialNumber;
};

}  // namespace kdx
