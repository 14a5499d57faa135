#pragma once

#include <string>

#include "vdb/records/VDB_Key.h"

namespace vdb {

// The key of a route. With the automatic-name flag set the route is named
// after its first and last points, and the route operations rename it when
// those change.
class RouteId_t : public Key_t {
 public:
  // An empty name with the automatic flag set.
  RouteId_t() = default;
  RouteId_t(const Name_t& name, bool automaticName) : Key_t(name), m_automaticName(automaticName) {}
  // A name the user gave: the automatic flag is clear.
  explicit RouteId_t(const Name_t& name) : RouteId_t(name, false) {}

  // A name given from outside is the user's: the flag is cleared.
  void SetName(const Name_t& name) override {
    Key_t::SetName(name);
    m_automaticName = false;
  }
  // The name alone, the flag as it was.
  void ReplaceName(const Name_t& name) { Key_t::SetName(name); }

  bool IsAutomaticName() const { return m_automaticName; }
  void SetAutomaticName(bool automatic) { m_automaticName = automatic; }

  std::wstring Describe() const override { return L"Route: " + GetName().GetText(); }

 private:
  bool m_automaticName = true;
};

}  // namespace vdb
