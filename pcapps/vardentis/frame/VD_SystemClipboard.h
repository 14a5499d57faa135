#pragma once
// The database's clipboard over the window system's: formats registered by
// name, blocks copied in and out. Opened for reading or for writing for the
// object's life; a writer empties the clipboard when it opens and publishes
// what was set when it goes.

#include <memory>

#include "vdb/doc/VDB_Clipboard.h"

namespace afx {
class IClipboard_t;
class OClipboard_t;
}  // namespace afx

namespace vd {

class SystemClipboard_t : public vdb::ClipboardIntf_t {
 public:
  enum class Mode_t { kRead, kWrite };
  // Failing to open is glo::Assert_t (the toolkit's rule).
  explicit SystemClipboard_t(Mode_t mode);
  ~SystemClipboard_t() override;
  SystemClipboard_t(const SystemClipboard_t&) = delete;
  SystemClipboard_t& operator=(const SystemClipboard_t&) = delete;

  unsigned RegisterFormat(const std::wstring& name) override;
  bool IsFormatAvailable(unsigned format) const override;
  // Writing only (glo::Assert_t on a reader).
  void SetData(unsigned format, win::ClipBlock_t block) override;
  // Reading only: a writer offers nothing.
  glo::Optional_t<win::ClipBlock_t> GetData(unsigned format) override;

 private:
  std::unique_ptr<afx::IClipboard_t> m_reader;
  std::unique_ptr<afx::OClipboard_t> m_writer;
};

}  // namespace vd
