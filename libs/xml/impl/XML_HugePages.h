#pragma once
// Large buffers an open fills once, end to end: a log's text, the tree's
// long texts and their wide copies, attachments' bytes. Each fresh page of
// them costs a fault when first written, and at megabytes of them the
// faults (and handing the pages back) cost more than the parse; huge pages
// take one fault for what small pages take five hundred.

#include <cstddef>

namespace xml::impl {

// Asks that the whole huge pages inside [data, data + bytes) be huge pages
// when first written. Only a hint: where the system does not follow it the
// memory is as before. To be called before the buffer is written.
void PreferHugePages(void* data, std::size_t bytes) noexcept;

}  // namespace xml::impl
