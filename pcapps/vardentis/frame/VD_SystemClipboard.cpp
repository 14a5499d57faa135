/*
 * Carries the database's blocks to and from the toolkit's clipboard objects. The constructor
 * creates either m_reader or m_writer, and the other methods test for the one they need: a writer
 * reports no format available and returns no data, while SetData on a reader asserts.
 */
#include "frame/VD_SystemClipboard.h"

#include <cstring>

#include "afx/AFX_Clipboard.h"
#include "glo/GLO_Exception.h"

namespace vd {

namespace {

// A block handed over as it is: the database's entries are complete
// payloads already.
class ReadyBlock_t : public win::OClipData_t {
 public:
  explicit ReadyBlock_t(const win::ClipBlock_t& block) : win::OClipData_t(block.size()) {
    // An empty block is not copied, as its data() may be null and memcpy must not be given that.
    if (!block.empty()) std::memcpy(Data(), block.data(), block.size());
  }
};

}  // namespace

SystemClipboard_t::SystemClipboard_t(Mode_t mode) {
  if (mode == Mode_t::kRead) {
    m_reader = std::make_unique<afx::IClipboard_t>();
  } else {
    m_writer = std::make_unique<afx::OClipboard_t>();
  }
}

SystemClipboard_t::~SystemClipboard_t() = default;

unsigned SystemClipboard_t::RegisterFormat(const std::wstring& name) { return afx::RegisterClipboardFormat(name); }

bool SystemClipboard_t::IsFormatAvailable(unsigned format) const {
  return m_reader != nullptr && afx::IsClipboardFormatAvailable(format);
}

void SystemClipboard_t::SetData(unsigned format, win::ClipBlock_t block) {
  glo::Assert(m_writer != nullptr, __FILE__, __LINE__);
  ReadyBlock_t payload(block);
  m_writer->SetData(format, payload);
}

glo::Optional_t<win::ClipBlock_t> SystemClipboard_t::GetData(unsigned format) {
  if (!m_reader) return {};
  return m_reader->GetData(format);
}

}  // namespace vd
