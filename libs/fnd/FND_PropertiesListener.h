#pragma once
// What the properties of a found waypoint tell the find dialog that showed
// them while their dialog changes the document.

#include <cstdint>
#include <string>

namespace fnd {

class PropertiesListenerIntf_t {
 public:
  virtual ~PropertiesListenerIntf_t() = default;
  // A waypoint of the document changed: the finder searches again.
  virtual void OnPropertiesChanged() = 0;
  // The identity of the result to select again after the next search.
  virtual void RememberId(std::uint32_t id) = 0;
  // The shown waypoint got a new name.
  virtual void OnWaypointKeyChanged(const std::wstring& name) = 0;
};

}  // namespace fnd
