#pragma once
// A found place as every find dialog, the results list, the map window, the
// recent finds and the route editor handle it, whatever found it: a map
// feature, an address, an intersection, a city or a document waypoint.
// Results are owned by whoever holds them and deleted through the
// interface.

#include <cstdint>
#include <string>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_WaypointId.h"

namespace gdi {
class ImageList_t;
}

namespace mpl {
class MapFactory_t;
}

namespace vdb {
class Database_t;
}

namespace win {
class RegKey_t;
}

namespace fnd {

class ResultRenderIntf_t;
class ResultIntf_t;

// Shows the properties of a document waypoint a find reported.
class PropertiesIntf_t {
 public:
  virtual ~PropertiesIntf_t() = default;
  virtual void ShowProperties(const ResultIntf_t& result) = 0;
};

class ResultIntf_t {
 public:
  virtual ~ResultIntf_t() = default;
  // Writes the result into a recent-finds entry (map results only).
  virtual void SaveToRegistry(const win::RegKey_t& key) const = 0;
  virtual bool IsMapResult() const = 0;
  // Marks the result on a map window.
  virtual void Render(ResultRenderIntf_t& renderer) const = 0;
  // Only where HasProperties says so.
  virtual void ShowProperties() const = 0;
  virtual bool IsEqual(const ResultIntf_t& other) const = 0;
  // The text of the results lists.
  virtual std::wstring GetDisplayName() const = 0;
  virtual bool HasProperties() const = 0;
  // The calling thread's list that GetListImageIndex indexes.
  virtual gdi::ImageList_t& GetImageList() const = 0;
  virtual bool IsLess(const ResultIntf_t& other) const = 0;
  // The document waypoint of the result: plain makes a user waypoint, else
  // one of the result's own waypoint type (as a route takes it).
  virtual vdb::WaypointId_t CreateWaypoint(vdb::Database_t& database, mpl::MapFactory_t& factory,
                                           bool plain) const = 0;
  virtual const std::wstring& GetName() const = 0;
  virtual const std::wstring& GetCity() const = 0;
  virtual const std::wstring& GetPhoneNumber() const = 0;
  virtual const std::wstring& GetPostalCode() const = 0;
  virtual const std::wstring& GetLocation() const = 0;
  // The lines shown beside the place on the map.
  virtual const std::wstring& GetDetails() const = 0;
  virtual const std::wstring& GetStreet() const = 0;
  // Metres from the search centre; 0 when the search had none.
  virtual double GetDistance() const = 0;
  virtual std::uint32_t GetProductId() const = 0;
  virtual geo::Position_t GetPosition() const = 0;
  // Metres.
  virtual glo::Optional_t<double> GetDepth() const = 0;
  virtual geo::Box_t GetBounds() const = 0;
  virtual bool IsWaypoint() const = 0;
  // What finds the same result again after a search starts anew.
  virtual std::uint32_t GetIdentity() const = 0;
  virtual int GetListImageIndex() const = 0;
  // The image lists are per thread: indices computed elsewhere are dropped.
  virtual void OnImagesChanged() = 0;
  virtual int GetMapImageIndex() const = 0;
};

}  // namespace fnd
