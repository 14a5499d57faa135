/*
 * Keys a KML overlay by its name and puts "KML overlay: " before that name to describe it.
 */
#pragma once

#include <string>

#include "vdb/records/VDB_Key.h"

namespace vdb {

class KmlOverlayDataId_t : public Key_t {
 public:
  KmlOverlayDataId_t() = default;
  explicit KmlOverlayDataId_t(const Name_t& name) : Key_t(name) {}
  std::wstring Describe() const override { return L"KML overlay: " + GetName().GetText(); }
};

}  // namespace vdb
