#pragma once
// A waypoint of the open document that a find reported. It is never stored
// as a recent find and has no map texts.

#include <cstdint>
#include <string>

#include "fnd/FND_ResultIntf.h"

namespace vdb {
class Key_t;
class Waypoint_t;
}  // namespace vdb

namespace fnd {

struct NearestWaypointHit_t;

class WaypointResult_t : public ResultIntf_t {
 public:
  // The owner shows the waypoint's properties; it must outlive the result.
  WaypointResult_t(const vdb::Key_t& key, const vdb::Waypoint_t& waypoint, PropertiesIntf_t* owner);
  // Without depth.
  WaypointResult_t(const NearestWaypointHit_t& hit, PropertiesIntf_t* owner);

  void SaveToRegistry(const win::RegKey_t& key) const override;
  bool IsMapResult() const override { return false; }
  void Render(ResultRenderIntf_t& renderer) const override;
  void ShowProperties() const override;
  bool IsEqual(const ResultIntf_t& other) const override;
  std::wstring GetDisplayName() const override { return name; }
  bool HasProperties() const override { return true; }
  gdi::ImageList_t& GetImageList() const override;
  bool IsLess(const ResultIntf_t& other) const override;
  // The key of the waypoint, which must be in the document; nothing is
  // inserted.
  vdb::WaypointId_t CreateWaypoint(vdb::Database_t& database, mpl::MapFactory_t& factory,
                                   bool plain) const override;
  const std::wstring& GetName() const override { return name; }
  const std::wstring& GetCity() const override;
  const std::wstring& GetPhoneNumber() const override;
  const std::wstring& GetPostalCode() const override;
  const std::wstring& GetLocation() const override;
  const std::wstring& GetDetails() const override { return GetName(); }
  const std::wstring& GetStreet() const override;
  double GetDistance() const override;
  std::uint32_t GetProductId() const override { return 0; }
  geo::Position_t GetPosition() const override { return position; }
  glo::Optional_t<double> GetDepth() const override { return depth; }
  geo::Box_t GetBounds() const override;
  bool IsWaypoint() const override { return true; }
  std::uint32_t GetIdentity() const override;
  int GetListImageIndex() const override;
  void OnImagesChanged() override {}
  int GetMapImageIndex() const override;

  std::int32_t GetSymbol() const { return symbol; }

 private:
  std::wstring name;
  geo::Position_t position;
  std::int32_t symbol = 0;
  glo::Optional_t<double> depth;
  PropertiesIntf_t* owner = nullptr;
};

}  // namespace fnd
