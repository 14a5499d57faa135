#pragma once
// One phone number of a waypoint, with an optional category ("Home", ...).

#include <string>

#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_DocContext.h"

namespace vdb {

class ContactInfo_t {
 public:
  ContactInfo_t() = default;
  explicit ContactInfo_t(const std::wstring& number, const glo::Optional_t<std::wstring>& category = {})
      : number(number), category(category) {}

  bool operator==(const ContactInfo_t& other) const = default;

  // The number as text, then the category as an optional text. Only format
  // versions from 109 on hold phone numbers (a failed check otherwise).
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  std::wstring number;
  glo::Optional_t<std::wstring> category;
};

}  // namespace vdb
