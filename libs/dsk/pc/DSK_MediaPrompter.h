#pragma once
// The message box that asks the user to insert the medium of an image.

#include <string>

#include "dsk/DSK_Media.h"

namespace dsk {

class MediaPrompter_t : public MediaPrompterIntf_t {
 public:
  // The text with its first "%s" replaced by the drive, in a box without
  // owner captioned "Disk Not In Drive" (4600), with OK and Cancel and the
  // warning icon; the pressed button.
  int Prompt(const std::wstring& message, const std::wstring& drive) override;
};

}  // namespace dsk
