#pragma once
// The system clipboard as the database's clipboard functions use it. Reads
// open the clipboard for each block; a copy first opens and empties it
// (OpenForWriting), sets its entries and publishes them when it is closed,
// also when the copy fails half-way (what was set by then is published).

#include <memory>
#include <string>

#include "afx/AFX_Clipboard.h"
#include "vdb/VDB_Clipboard.h"

namespace vd {

class SystemClipboard_t : public vdb::ClipboardIntf_t {
 public:
  SystemClipboard_t();
  ~SystemClipboard_t() override;
  SystemClipboard_t(const SystemClipboard_t&) = delete;
  SystemClipboard_t& operator=(const SystemClipboard_t&) = delete;

  void OpenForWriting();
  void Close();

  unsigned RegisterFormat(const std::wstring& name) override;
  bool IsFormatAvailable(unsigned format) const override;
  // Only between OpenForWriting and Close (glo::Assert_t otherwise).
  void SetData(unsigned format, win::ClipBlock_t block) override;
  glo::Optional_t<win::ClipBlock_t> GetData(unsigned format) override;

 private:
  std::unique_ptr<afx::OClipboard_t> m_writer;
};

}  // namespace vd
