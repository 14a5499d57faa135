/*
 * Carries clipboard calls over to the afx clipboard classes, writing through one kept writer and
 * reading through a reader that lives for a single GetData. SetData needs OpenForWriting before
 * it; Close, or the destructor, ends the writing by destroying the writer.
 */
#include "VD_SystemClipboard.h"

#include <algorithm>

#include "glo/GLO_Exception.h"

namespace vd {

namespace {

// A block already made, handed to the clipboard as it is.
class ReadyClipData_t : public win::OClipData_t {
 public:
  // The base is made with the block's size, so Data() has room for the whole copy.
  explicit ReadyClipData_t(const win::ClipBlock_t& block) : win::OClipData_t(block.size()) {
    std::copy(block.begin(), block.end(), Data());
  }
};

}  // namespace

SystemClipboard_t::SystemClipboard_t() = default;

SystemClipboard_t::~SystemClipboard_t() = default;

void SystemClipboard_t::OpenForWriting() {
  // A second open without a Close between fails here and does not replace the writer in use.
  glo::Assert(m_writer == nullptr, "SystemClipboard", __LINE__);
  m_writer = std::make_unique<afx::OClipboard_t>();
}

void SystemClipboard_t::Close() { m_writer.reset(); }

unsigned SystemClipboard_t::RegisterFormat(const std::wstring& name) { return afx::RegisterClipboardFormat(name); }

bool SystemClipboard_t::IsFormatAvailable(unsigned format) const { return afx::IsClipboardFormatAvailable(format); }

void SystemClipboard_t::SetData(unsigned format, win::ClipBlock_t block) {
  glo::Assert(m_writer != nullptr, "SystemClipboard", __LINE__);
  ReadyClipData_t payload(block);
  m_writer->SetData(format, payload);
}

glo::Optional_t<win::ClipBlock_t> SystemClipboard_t::GetData(unsigned format) {
  afx::IClipboard_t reader;
  return reader.GetData(format);
}

}  // namespace vd
