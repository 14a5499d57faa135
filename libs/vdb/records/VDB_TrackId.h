/*
 * Defines a Key_t whose description is the text "Track: " followed by its name.
 */
#pragma once

#include <string>

#include "vdb/records/VDB_Key.h"

namespace vdb {

class TrackId_t : public Key_t {
 public:
  TrackId_t() = default;
  explicit TrackId_t(const Name_t& name) : Key_t(name) {}
  std::wstring Describe() const override { return L"Track: " + GetName().GetText(); }
};

}  // namespace vdb
