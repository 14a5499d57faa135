#pragma once
// The clipboard transport: payload blocks (win::OClipData_t and friends) on
// the system clipboard, under the standard text formats or formats
// registered by name. Used on the user interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "glo/GLO_Optional.h"
#include "win/WIN_ClipData.h"

namespace afx {

enum : unsigned { kCfText = 1, kCfUnicodeText = 13 };

// The format's number; the same name gives the same number in this process,
// and the name is what other programs see (the numbers start at 0xC000).
unsigned RegisterClipboardFormat(const std::wstring& name);
bool IsClipboardFormatAvailable(unsigned format);

// The clipboard opened and emptied for writing; what was set is published
// when the object goes. Failing to open is an internal error (glo::Assert_t).
class OClipboard_t {
 public:
  OClipboard_t();
  virtual ~OClipboard_t();
  OClipboard_t(const OClipboard_t&) = delete;
  OClipboard_t& operator=(const OClipboard_t&) = delete;
  void SetData(unsigned format, win::OClipData_t& payload);

 private:
  struct Data_t;
  std::unique_ptr<Data_t> m_data;
};

// The clipboard opened for reading.
class IClipboard_t {
 public:
  IClipboard_t();
  virtual ~IClipboard_t();
  IClipboard_t(const IClipboard_t&) = delete;
  IClipboard_t& operator=(const IClipboard_t&) = delete;
  // A copy of the format's block, or nothing (and IsAvailable false) when
  // the format is not on the clipboard.
  glo::Optional_t<win::ClipBlock_t> GetData(unsigned format);
  bool IsAvailable() const { return m_available; }

 private:
  bool m_opened = false;
  bool m_available = false;
};

}  // namespace afx
