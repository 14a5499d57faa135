#pragma once
// Track filters: decide point by point which points of an incoming stream a
// track keeps. Each filter appends every point, so the track ends with the
// latest one, and erases the previous point unless it was kept (the anchor).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "vdb/records/VDB_Track.h"

namespace vdb {

class TrackFilterIntf_t {
 public:
  // Stored as a 32-bit number; any stored number is a value of the type, so
  // settings can be read and checked before they are trusted.
  enum FilterMethod_t : std::int32_t { kNone = 0, kTime = 1, kDistance = 2, kAutomatic = 3, kMaximumPoints = 4 };

  virtual ~TrackFilterIntf_t() = default;
  // Appends the point; true when the previous point was erased.
  virtual bool Apply(Track_t& track, const Trackpoint_t& point) = 0;
  virtual std::unique_ptr<TrackFilterIntf_t> Clone() const = 0;
};

class NullFilter_t : public TrackFilterIntf_t {
 public:
  bool Apply(Track_t& track, const Trackpoint_t& point) override;
  std::unique_ptr<TrackFilterIntf_t> Clone() const override { return std::make_unique<NullFilter_t>(*this); }
};

// The common frame. The previous and the anchor point are held as their
// ordinals in the track, so a clone, which travels with a copied track,
// designates the same points of that copy.
class TrackFilter_t : public TrackFilterIntf_t {
 public:
  bool Apply(Track_t& track, const Trackpoint_t& point) override;

 protected:
  // Whether the new (last) point becomes an anchor.
  virtual bool Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) = 0;
  virtual void OnStart(const Trackpoint_t& /*point*/) {}
  virtual void OnAnchored() {}
  // Makes the previous point the anchor (the automatic filter's turn rules).
  void AnchorPrevious() { m_anchor = m_previous; }

 private:
  bool m_restart = true;
  std::size_t m_previous = 0;
  std::size_t m_anchor = 0;
};

class TimeFilter_t : public TrackFilter_t {
 public:
  explicit TimeFilter_t(double thresholdSeconds) : m_threshold(thresholdSeconds) {}
  std::unique_ptr<TrackFilterIntf_t> Clone() const override { return std::make_unique<TimeFilter_t>(*this); }

 protected:
  bool Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) override;

 private:
  double m_elapsed = 0.0;
  double m_threshold;
};

class DistanceFilter_t : public TrackFilter_t {
 public:
  explicit DistanceFilter_t(double thresholdMetres) : m_threshold(thresholdMetres) {}
  std::unique_ptr<TrackFilterIntf_t> Clone() const override { return std::make_unique<DistanceFilter_t>(*this); }

 protected:
  bool Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) override;

 private:
  double m_threshold;
  double m_travelled = 0.0;
};

class AutoFilter_t : public TrackFilter_t {
 public:
  // level -2 ("Fewer points") to 2 ("More points").
  explicit AutoFilter_t(int level);
  std::unique_ptr<TrackFilterIntf_t> Clone() const override { return std::make_unique<AutoFilter_t>(*this); }
  double GetThreshold() const { return m_threshold; }

 protected:
  bool Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) override;
  void OnStart(const Trackpoint_t& point) override;
  void OnAnchored() override { m_climb = m_drift = m_speedChange = 0.0; }

 private:
  double m_climb = 0.0;
  double m_drift = 0.0;
  double m_speedChange = 0.0;
  double m_threshold = 25.0;
  glo::Optional_t<glo::Time_t> m_turnStart;
  double m_course = 0.0;
  bool m_turning = false;
  std::array<double, 2> m_velocity{0.0, 0.0};
  std::array<double, 3> m_heights{0.0, 0.0, 0.0};
  // The latest leg's end: the next leg starts there.
  geo::UnitVectorCache_t m_legEnd;
};

}  // namespace vdb
