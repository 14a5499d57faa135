#pragma once
// The picture dialogs as the link-protocol units run them: the window
// library installs the runners (each shows its dialog modally and returns
// the result), so this library stays free of windows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bio/BIO_Records.h"
#include "bio/BIO_Workers.h"

namespace kdx {

struct PictureDialogRunners_t {
  std::function<int(std::vector<std::uint8_t>* information, std::vector<std::uint8_t>* bits,
                    const bio::UnitAddress_t& address)>
      screenShot;
  std::function<int(std::int32_t direction, const bio::ImageInfo_t& picture, const std::wstring& path,
                    const bio::UnitAddress_t& address)>
      single;
  std::function<int(std::int32_t direction, const std::vector<bio::ImageInfo_t>& pictures,
                    const std::wstring& folder, const bio::UnitAddress_t& address)>
      list;
};

void SetPictureDialogRunners(PictureDialogRunners_t runners);
// What is installed; glo::Assert_t for a runner that is not.
PictureDialogRunners_t GetPictureDialogRunners();

}  // namespace kdx
