#pragma once
// What route calculation is steered by: roads to avoid, automatic or direct
// routing, what to optimise, the vehicle, a bias between highways and minor
// roads, five driving speeds and the via-point settings, with two lists of
// avoidances (named boxes and named stretches of road). A route keeps the
// preferences it was calculated with; the user's current ones live in the
// registry behind the same interfaces.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "vdb/records/VDB_DocContext.h"

namespace vdb {

struct AreaAvoidance_t {
  std::wstring name;
  geo::Box_t box;
  bool operator==(const AreaAvoidance_t&) const = default;
};

// One road link that route calculation found for an avoided stretch.
struct RouteAvoidance_t {
  static constexpr std::uint32_t kUnset = 0xFFFFFFFF;
  std::uint32_t mapId = kUnset;
  std::uint32_t linkId = kUnset;
  std::uint32_t startNodeId = kUnset;
  std::uint32_t stopNodeId = kUnset;
  bool operator==(const RouteAvoidance_t&) const = default;

  // Four u32 from format version 109 on (a failed check before).
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);
};

using RouteAvoidanceList_t = std::vector<RouteAvoidance_t>;
// A u32 count and the links; a failed read leaves the list unchanged.
void WriteRouteAvoidanceList(DocContext_t& context, const RouteAvoidanceList_t& list);
void ReadRouteAvoidanceList(DocContext_t& context, RouteAvoidanceList_t& list);

struct RoadAvoidance_t {
  std::wstring name;
  std::uint32_t productId = 0;
  geo::Position_t start;
  geo::Position_t stop;
  geo::Polyline_t polyline;
  RouteAvoidanceList_t links;
};

class RouteAreaAvoidancesIntf_t {
 public:
  virtual ~RouteAreaAvoidancesIntf_t() = default;
  virtual void Clear() = 0;
  virtual bool IsEmpty() const = 0;
  // index < GetCount.
  virtual AreaAvoidance_t GetBox(std::size_t index) const = 0;
  virtual void Add(const std::wstring& name, const geo::Box_t& box) = 0;
  virtual std::size_t GetCount() const = 0;
};

// Names repeat freely; lookups by name take the first entry whose name is
// equal ignoring letter case.
class RouteAvoidancesIntf_t {
 public:
  virtual ~RouteAvoidancesIntf_t() = default;
  virtual void Clear() = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool Remove(const std::wstring& name) = 0;
  virtual bool Contains(const std::wstring& name) const = 0;
  virtual void Add(const std::wstring& name, std::uint32_t productId, const geo::Position_t& start,
                   const geo::Position_t& stop, const geo::Polyline_t& polyline, const RouteAvoidanceList_t& links) = 0;
  // An index not below GetCount is a failed check.
  virtual std::wstring GetName(std::size_t index) const = 0;
  virtual RoadAvoidance_t GetAvoidance(std::size_t index) const = 0;
  virtual bool Rename(const std::wstring& oldName, const std::wstring& newName) = 0;
  virtual std::size_t GetCount() const = 0;
};

class RouteAreaAvoidances_t : public RouteAreaAvoidancesIntf_t {
 public:
  RouteAreaAvoidances_t() = default;
  explicit RouteAreaAvoidances_t(const RouteAreaAvoidancesIntf_t& other);

  void Clear() override { m_entries.clear(); }
  bool IsEmpty() const override { return m_entries.empty(); }
  AreaAvoidance_t GetBox(std::size_t index) const override { return m_entries.at(index); }
  void Add(const std::wstring& name, const geo::Box_t& box) override { m_entries.push_back({name, box}); }
  std::size_t GetCount() const override { return m_entries.size(); }

  // A u32 count, then each name and box, from format version 109 on. A
  // failed read leaves the list unchanged.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

 private:
  std::vector<AreaAvoidance_t> m_entries;
};

class RouteAvoidances_t : public RouteAvoidancesIntf_t {
 public:
  RouteAvoidances_t() = default;
  explicit RouteAvoidances_t(const RouteAvoidancesIntf_t& other);

  void Clear() override { m_entries.clear(); }
  bool IsEmpty() const override { return m_entries.empty(); }
  bool Remove(const std::wstring& name) override;
  bool Contains(const std::wstring& name) const override;
  void Add(const std::wstring& name, std::uint32_t productId, const geo::Position_t& start,
           const geo::Position_t& stop, const geo::Polyline_t& polyline, const RouteAvoidanceList_t& links) override;
  std::wstring GetName(std::size_t index) const override;
  RoadAvoidance_t GetAvoidance(std::size_t index) const override;
  bool Rename(const std::wstring& oldName, const std::wstring& newName) override;
  std::size_t GetCount() const override { return m_entries.size(); }

  // A u32 count, then each name, product id, start, stop, polyline and
  // links, from format version 109 on. A failed read leaves the list
  // unchanged.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

 private:
  std::vector<RoadAvoidance_t>::iterator Find(const std::wstring& name);
  std::vector<RoadAvoidance_t> m_entries;
};

class RoutePreferencesIntf_t {
 public:
  enum CalcType_t : std::int32_t { kFasterTime = 0, kShorterDistance = 1 };
  // -2 strongest "Prefer Minor Roads", 0 neutral, 2 strongest "Prefer Highways".
  using RoadPref_t = std::int32_t;
  static constexpr RoadPref_t kMinRoadsPref = -2;
  static constexpr RoadPref_t kMaxRoadsPref = 2;
  using ViapointCreateMethod_t = std::int32_t;
  static constexpr std::size_t kSpeedCount = 5;

  virtual ~RoutePreferencesIntf_t() = default;
  virtual void SetAvoidTollRoads(bool value) = 0;
  virtual bool GetAvoidTollRoads() const = 0;
  virtual void SetAvoidUnpavedRoads(bool value) = 0;
  virtual bool GetAvoidUnpavedRoads() const = 0;
  virtual void SetAvoidUTurns(bool value) = 0;
  virtual bool GetAvoidUTurns() const = 0;
  virtual void SetAvoidCarpoolLanes(bool value) = 0;
  virtual bool GetAvoidCarpoolLanes() const = 0;
  virtual void SetAvoidFerries(bool value) = 0;
  virtual bool GetAvoidFerries() const = 0;
  virtual void SetAvoidSeasonalClosures(bool value) = 0;
  virtual bool GetAvoidSeasonalClosures() const = 0;
  virtual void SetUseAutoroute(bool value) = 0;
  virtual bool GetUseAutoroute() const = 0;
  virtual void SetCalcType(CalcType_t value) = 0;
  virtual CalcType_t GetCalcType() const = 0;
  virtual void SetCustomSpeed(std::size_t index, double value) = 0;
  virtual double GetCustomSpeed(std::size_t index) const = 0;
  virtual void SetVehicleType(std::uint8_t value) = 0;
  virtual std::uint8_t GetVehicleType() const = 0;
  virtual void SetRoadsPref(RoadPref_t value) = 0;
  virtual RoadPref_t GetRoadsPref() const = 0;
  virtual void SetViapointCreateMethod(ViapointCreateMethod_t value) = 0;
  virtual ViapointCreateMethod_t GetViapointCreateMethod() const = 0;
  virtual void SetViapointCreateDistance(double metres) = 0;
  virtual double GetViapointCreateDistance() const = 0;
  virtual void SetViapointCreateCount(std::int32_t value) = 0;
  virtual std::int32_t GetViapointCreateCount() const = 0;
  virtual const RouteAreaAvoidancesIntf_t& GetAreaAvoidances() const = 0;
  virtual RouteAreaAvoidancesIntf_t& GetAreaAvoidances() = 0;
  virtual const RouteAvoidancesIntf_t& GetAvoidances() const = 0;
  virtual RouteAvoidancesIntf_t& GetAvoidances() = 0;
};

class RoutePreferences_t : public RoutePreferencesIntf_t {
 public:
  static constexpr ViapointCreateMethod_t kDefaultViapointMethod = 1;
  static constexpr std::int32_t kDefaultViapointCount = 10;

  // The defaults; the via-point distance is one of the user's large
  // distance units at this moment, in metres.
  RoutePreferences_t();
  RoutePreferences_t(bool avoidTollRoads, bool avoidUnpavedRoads, bool avoidUTurns, bool avoidCarpoolLanes,
                     bool avoidFerries, bool avoidSeasonalClosures, bool useAutoroute, CalcType_t calcType,
                     std::uint8_t vehicleType, RoadPref_t roadsPref, const std::array<double, kSpeedCount>& speeds,
                     ViapointCreateMethod_t viapointMethod, double viapointDistance, std::int32_t viapointCount);
  // A copy of any implementation, lists included.
  explicit RoutePreferences_t(const RoutePreferencesIntf_t& other);
  RoutePreferences_t(const RoutePreferences_t&) = default;
  RoutePreferences_t& operator=(const RoutePreferences_t&) = default;

  void SetAvoidTollRoads(bool value) override { m_avoidTollRoads = value; }
  bool GetAvoidTollRoads() const override { return m_avoidTollRoads; }
  void SetAvoidUnpavedRoads(bool value) override { m_avoidUnpavedRoads = value; }
  bool GetAvoidUnpavedRoads() const override { return m_avoidUnpavedRoads; }
  void SetAvoidUTurns(bool value) override { m_avoidUTurns = value; }
  bool GetAvoidUTurns() const override { return m_avoidUTurns; }
  void SetAvoidCarpoolLanes(bool value) override { m_avoidCarpoolLanes = value; }
  bool GetAvoidCarpoolLanes() const override { return m_avoidCarpoolLanes; }
  void SetAvoidFerries(bool value) override { m_avoidFerries = value; }
  bool GetAvoidFerries() const override { return m_avoidFerries; }
  void SetAvoidSeasonalClosures(bool value) override { m_avoidSeasonalClosures = value; }
  bool GetAvoidSeasonalClosures() const override { return m_avoidSeasonalClosures; }
  void SetUseAutoroute(bool value) override { m_useAutoroute = value; }
  bool GetUseAutoroute() const override { return m_useAutoroute; }
  void SetCalcType(CalcType_t value) override { m_calcType = value; }
  CalcType_t GetCalcType() const override { return m_calcType; }
  // An index outside 0 to 4 is a failed check.
  void SetCustomSpeed(std::size_t index, double value) override;
  double GetCustomSpeed(std::size_t index) const override;
  void SetVehicleType(std::uint8_t value) override { m_vehicleType = value; }
  std::uint8_t GetVehicleType() const override { return m_vehicleType; }
  void SetRoadsPref(RoadPref_t value) override { m_roadsPref = value; }
  RoadPref_t GetRoadsPref() const override { return m_roadsPref; }
  void SetViapointCreateMethod(ViapointCreateMethod_t value) override { m_viapointMethod = value; }
  ViapointCreateMethod_t GetViapointCreateMethod() const override { return m_viapointMethod; }
  void SetViapointCreateDistance(double metres) override { m_viapointDistance = metres; }
  double GetViapointCreateDistance() const override { return m_viapointDistance; }
  void SetViapointCreateCount(std::int32_t value) override { m_viapointCount = value; }
  std::int32_t GetViapointCreateCount() const override { return m_viapointCount; }
  const RouteAreaAvoidancesIntf_t& GetAreaAvoidances() const override { return m_areaAvoidances; }
  RouteAreaAvoidancesIntf_t& GetAreaAvoidances() override { return m_areaAvoidances; }
  const RouteAvoidancesIntf_t& GetAvoidances() const override { return m_avoidances; }
  RouteAvoidancesIntf_t& GetAvoidances() override { return m_avoidances; }

  // From format version 109 on (a failed check before); the via-point
  // fields from 112. Reading limits the road preference to -2..2, keeps the
  // via-point defaults below 112 and assigns only a whole, good read.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

 private:
  bool m_avoidTollRoads = false;
  bool m_avoidUnpavedRoads = false;
  bool m_avoidUTurns = false;
  bool m_avoidCarpoolLanes = false;
  bool m_avoidFerries = false;
  bool m_avoidSeasonalClosures = false;
  bool m_useAutoroute = false;
  CalcType_t m_calcType = kFasterTime;
  std::uint8_t m_vehicleType = 0;
  RoadPref_t m_roadsPref = 0;
  std::array<double, kSpeedCount> m_speeds{};
  ViapointCreateMethod_t m_viapointMethod = kDefaultViapointMethod;
  double m_viapointDistance = 0.0;
  std::int32_t m_viapointCount = kDefaultViapointCount;
  RouteAreaAvoidances_t m_areaAvoidances;
  RouteAvoidances_t m_avoidances;
};

}  // namespace vdb
