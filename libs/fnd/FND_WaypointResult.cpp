/*
 * Lets a waypoint of the document stand among the find results. It answers name, position and
 * symbol from what it was given at construction, and draws its images from the calling thread's
 * waypoint image list. Questions that only a map result can answer end in an assertion, so callers
 * have to ask IsMapResult first. CreateWaypoint makes nothing new but looks the waypoint up again
 * by name.
 */
#include "fnd/FND_WaypointResult.h"

#include "fnd/FND_NearestHits.h"
#include "fnd/FND_Result.h"
#include "fnd/FND_ResultRenderIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Key.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointImages.h"

namespace fnd {

namespace {

// What a waypoint has no answer to; callers ask IsMapResult first.
const std::wstring& RefusedText(unsigned line) {
  // The line comes from the calling getter, so the assertion points there and not at this helper.
  // The getters return references, hence the static empty text.
  glo::Assert(false, __FILE__, line);
  static const std::wstring none;
  return none;
}

}  // namespace

WaypointResult_t::WaypointResult_t(const vdb::Key_t& key, const vdb::Waypoint_t& waypoint, PropertiesIntf_t* owner)
    : name(key.GetName().GetText()),
      position(waypoint.position),
      symbol(waypoint.symbol),
      depth(waypoint.depth),
      owner(owner) {}

// A nearest hit supplies no depth here, so that member keeps its initial state.
WaypointResult_t::WaypointResult_t(const NearestWaypointHit_t& hit, PropertiesIntf_t* owner)
    : name(hit.name), position(hit.position), symbol(hit.symbol), owner(owner) {}

void WaypointResult_t::SaveToRegistry(const win::RegKey_t& /*key*/) const { glo::Assert(false, __FILE__, __LINE__); }

void WaypointResult_t::Render(ResultRenderIntf_t& renderer) const {
  renderer.ShowWaypointSymbol(*this, position, symbol);
}

void WaypointResult_t::ShowProperties() const {
  // The owner may be null at construction; it is needed only here, which is why HasProperties has
  // to be asked first.
  glo::Assert(owner != nullptr, __FILE__, __LINE__);
  owner->ShowProperties(*this);
}

bool WaypointResult_t::IsEqual(const ResultIntf_t& other) const {
  // The other result may be of any kind, and one that is no waypoint is simply unequal. Names
  // match without regard to case, and depth is not compared.
  const auto* waypoint = dynamic_cast<const WaypointResult_t*>(&other);
  return waypoint != nullptr && glo::NoCaseEqual_t()(name, waypoint->name) && position == waypoint->position &&
         symbol == waypoint->symbol;
}

gdi::ImageList_t& WaypointResult_t::GetImageList() const { return vdb::WaypointImages_t::ForCurrentThread(); }

// Compares through GetName, which every result has, so waypoints can be sorted among other kinds.
bool WaypointResult_t::IsLess(const ResultIntf_t& other) const { return glo::NoCaseLess_t()(name, other.GetName()); }

vdb::WaypointId_t WaypointResult_t::CreateWaypoint(vdb::Database_t& database, mpl::MapFactory_t& /*factory*/,
                                                   bool /*plain*/) const {
  const vdb::Database_t::WaypointTable_t& waypoints = database.GetWaypoints();
  const auto found = waypoints.find(vdb::WaypointId_t(vdb::Name_t(name)));
  // The waypoint must still be in this database under the same name; one deleted or renamed since
  // the search is not found.
  glo::Assert(found != waypoints.end(), __FILE__, __LINE__);
  return found->first;
}

const std::wstring& WaypointResult_t::GetCity() const { return RefusedText(__LINE__); }
const std::wstring& WaypointResult_t::GetPhoneNumber() const { return RefusedText(__LINE__); }
const std::wstring& WaypointResult_t::GetPostalCode() const { return RefusedText(__LINE__); }
const std::wstring& WaypointResult_t::GetLocation() const { return RefusedText(__LINE__); }
const std::wstring& WaypointResult_t::GetStreet() const { return RefusedText(__LINE__); }

double WaypointResult_t::GetDistance() const {
  glo::Assert(false, __FILE__, __LINE__);
  return 0.0;
}

geo::Box_t WaypointResult_t::GetBounds() const {
  // A waypoint has no extent, so the box is a single point with zero height and width.
  return geo::Box_t(position.GetLatitude(), position.GetLatitude(), position.GetLongitude(), position.GetLongitude());
}

std::uint32_t WaypointResult_t::GetIdentity() const { return GetNameChecksum(name); }

int WaypointResult_t::GetListImageIndex() const {
  // The index belongs to this thread's list, the one GetImageList returns, and must not be used
  // with another thread's.
  return vdb::WaypointImages_t::ForCurrentThread().GetImageIndex(symbol);
}

int WaypointResult_t::GetMapImageIndex() const {
  glo::Assert(false, __FILE__, __LINE__);
  return 0;
}

}  // namespace fnd
