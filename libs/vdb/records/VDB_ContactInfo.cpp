/*
 * Writes one phone number entry to a document stream and reads it back in the same field order,
 * refusing headers below format version 109.
 */
#include "vdb/records/VDB_ContactInfo.h"

#include "vdb/records/VDB_StreamForms.h"

namespace vdb {

namespace {
constexpr std::uint16_t kFormatVersionPhoneNumbers = 109;
}

void ContactInfo_t::Write(DocContext_t& context) const {
  glo::Assert(context.GetFormatVersion() >= kFormatVersionPhoneNumbers, __FILE__, __LINE__);
  WriteText(number, context);
  WriteOptionalText(context, category);
}

void ContactInfo_t::Read(DocContext_t& context) {
  glo::Assert(context.GetFormatVersion() >= kFormatVersionPhoneNumbers, __FILE__, __LINE__);
  // Filled apart from this object, so a stream that fails midway leaves the old number and
  // category.
  ContactInfo_t entry;
  ReadText(entry.number, context);
  ReadOptionalText(context, entry.category);
  if (context.GetInput().good()) *this = std::move(entry);
}

}  // namespace vdb
