#pragma once
// Tide and current stations of marine maps. A station point (type 29) is
// turned into a station object that owns what the prediction library reads:
// a copy of its map, the records read from the map's marine data, its
// harmonic constituents and the station data block.
//
// Subtypes: 0 and 1 harmonic tide stations (1 with subordinate
// corrections), 2 the simplified method, 4 and 5 reversing currents (5 with
// subordinate corrections), 6 harmonic tides with Foreman's arguments, 7 a
// tidal stream referred to a reference port, 8 a rotary current. Broken
// expectations raise glo::Assert_t, engine results mpl::MdbException_t.
//
// How the engine's records become the library's:
// - a constituent's 12-bit amplitude (and second amplitude) counts
//   hundredths, its phase (and correction, the rotary inclination) tenths of
//   a degree;
// - the reference record's six fields go over one to one (its level in
//   hundredths becomes thousandths);
// - a subordinate station's time differences, height ratios and
//   differences (the engine's two of each, low water first) and a
//   subordinate current's four time differences (ebb, flood, slack before
//   ebb, slack before flood), ratios and directions (ebb first) fill the
//   correction records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_StationTime.h"
#include "uut/tide/UUT_TideShm.h"
#include "uut/tide/UUT_TideStation.h"
#include "uut/tide/UUT_TideStream.h"

namespace mpl {

// The library could not predict a day of the station: the station's data
// cannot be shown.
class StationError_t : public glo::Exception_t {
 public:
  StationError_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class TideCurrentStationIntf_t {
 public:
  virtual ~TideCurrentStationIntf_t() = default;
  // Appends the events (sorted by time at the end) and the samples of the
  // days from start. Samples per hour below 1 count as 1.
  virtual void PredictTides(const glo::Time_t& start, int days, int samplesPerHour, TideEvents_t& events,
                            TideSamples_t& samples) const = 0;
  virtual void PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour, CurrentSamples_t& samples,
                               CurrentEvents_t& events) const = 0;
  // Seconds to add to UTC for the station's standard time.
  virtual double GetStandardTimeOffset() const = 0;
  virtual std::wstring GetName() const = 0;
  virtual const geo::Position_t& GetPosition() const = 0;
  virtual const glo::Optional_t<std::uint32_t>& GetNotesLabel() const = 0;
  virtual bool IsTideStation() const = 0;
  virtual bool IsCurrentStation() const = 0;
  virtual Map_t& GetMap() const = 0;
  // False for the same name, position and kind (and for a station of
  // another family).
  virtual bool Differs(const TideCurrentStationIntf_t& other) const = 0;
};

class TideCurrentStation_t : public TideCurrentStationIntf_t {
 public:
  TideCurrentStation_t(const TideCurrentStation_t&) = delete;
  TideCurrentStation_t& operator=(const TideCurrentStation_t&) = delete;

  // Fail: only tide stations predict tides, only current stations currents.
  void PredictTides(const glo::Time_t& start, int days, int samplesPerHour, TideEvents_t& events,
                    TideSamples_t& samples) const override;
  void PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour, CurrentSamples_t& samples,
                       CurrentEvents_t& events) const override;
  std::wstring GetName() const override { return m_name; }
  const geo::Position_t& GetPosition() const override { return m_position; }
  const glo::Optional_t<std::uint32_t>& GetNotesLabel() const override { return m_notesLabel; }
  bool IsTideStation() const override { return m_isTide; }
  bool IsCurrentStation() const override { return m_isCurrent; }
  Map_t& GetMap() const override { return m_map; }
  bool Differs(const TideCurrentStationIntf_t& other) const override;

  const tide_station_data& GetTideData() const { return m_tide; }
  const current_station_data& GetCurrentData() const { return m_current; }

 protected:
  TideCurrentStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                       const std::wstring& name, std::uint8_t flag);
  // The marine file must be open; the check's line is the caller's.
  void CheckMarineFile(const char* sourceFile, unsigned line) const;

  mutable Map_t m_map;
  tide_station_data m_tide{};
  current_station_data m_current{};
  glo::Optional_t<std::uint32_t> m_notesLabel;
  std::wstring m_name;
  geo::Position_t m_position;
  bool m_isTide = false;
  bool m_isCurrent = false;
  std::uint8_t m_subtype = 0;
  ExtendedPointInfo_t m_info{};
};

// Stations of harmonic constituents: the list of a reference record.
class HarmonicBase_t : public TideCurrentStation_t {
 protected:
  using TideCurrentStation_t::TideCurrentStation_t;
  // Reads the constituents of the reference record into m_constituents and
  // the block's count and array.
  void LoadConstituents(const MDB_tide_ref_info_type& reference, const char* sourceFile, unsigned firstLine,
                        unsigned firstCheckLine, unsigned nextCheckLine);

  std::vector<tide_constituent_record> m_constituents;
};

class HarmonicTideStationBase_t : public HarmonicBase_t {
 public:
  double GetStandardTimeOffset() const override;
  void PredictTides(const glo::Time_t& start, int days, int samplesPerHour, TideEvents_t& events,
                    TideSamples_t& samples) const override;
  const MDB_tide_point_type& GetStationRecord() const { return m_station; }
  const MDB_tide_ref_info_type& GetReferenceRecord() const { return m_reference; }

 protected:
  HarmonicTideStationBase_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                            const std::wstring& name, std::uint8_t flag);

  MDB_tide_point_type m_station{};
  MDB_tide_ref_info_type m_reference{};
  tide_subordinate_record m_corrections{};
  tide_datum_record m_datum{};
};

// Subtypes 0 and 1.
class HarmonicTideStation_t : public HarmonicTideStationBase_t {
 public:
  HarmonicTideStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                        const std::wstring& name, std::uint8_t flag);
};

// Subtype 6: Foreman's arguments, which need the latitude.
class IosTideStation_t : public HarmonicTideStationBase_t {
 public:
  IosTideStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                   const std::wstring& name, std::uint8_t flag);
};

class HarmonicCurrentStationBase_t : public HarmonicBase_t {
 public:
  double GetStandardTimeOffset() const override;
  void PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour, CurrentSamples_t& samples,
                       CurrentEvents_t& events) const override;
  const MDB_current_point_type& GetStationRecord() const { return m_station; }
  const MDB_tide_ref_info_type& GetReferenceRecord() const { return m_reference; }

 protected:
  HarmonicCurrentStationBase_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                               const std::wstring& name, std::uint8_t flag);

  MDB_current_point_type m_station{};
  MDB_tide_ref_info_type m_reference{};
  current_correction_record m_corrections{};
  tide_datum_record m_datum{};
};

// Subtypes 4 and 5.
class HarmonicCurrentStation_t : public HarmonicCurrentStationBase_t {
 public:
  HarmonicCurrentStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                           const std::wstring& name, std::uint8_t flag);
};

// Subtype 8.
class RotaryCurrent_t : public HarmonicCurrentStationBase_t {
 public:
  RotaryCurrent_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info, const std::wstring& name,
                  std::uint8_t flag);
};

// Subtype 2.
class SimplifiedTideStation_t : public TideCurrentStation_t {
 public:
  SimplifiedTideStation_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info,
                          const std::wstring& name, std::uint8_t flag);
  double GetStandardTimeOffset() const override;
  void PredictTides(const glo::Time_t& start, int days, int samplesPerHour, TideEvents_t& events,
                    TideSamples_t& samples) const override;

 private:
  MDB_tide_station_type m_record{};
  shm_block_type m_block{};
};

// Subtype 7.
class TidalStream_t : public HarmonicBase_t {
 public:
  TidalStream_t(const Map_t& map, const Point_t& point, const ExtendedPointInfo_t& info, const std::wstring& name,
                std::uint8_t flag);
  double GetStandardTimeOffset() const override;
  void PredictCurrents(const glo::Time_t& start, int days, int samplesPerHour, CurrentSamples_t& samples,
                       CurrentEvents_t& events) const override;
  const MDB_tidal_stream_type& GetStreamRecord() const { return m_record; }

 private:
  MDB_tidal_stream_type m_record{};
  MDB_tide_ref_info_type m_reference{};
  tide_datum_record m_datum{};
  stream_block_type m_block{};
};

// The station of a point object of the map (its id), named as the caller
// shows it. Another point type, a subtype the stations do not know or
// marine data that does not read raise; nothing is returned then.
std::unique_ptr<TideCurrentStationIntf_t> CreateTideStation(const Map_t& map, std::uint32_t objectId,
                                                            const std::wstring& name);

// The calculators behind PredictTides and PredictCurrents: they run the
// library a day at a time and append. A day the library cannot predict
// raises StationError_t; what was appended stays.
void CalculateTides(const glo::Time_t& start, int days, int samplesPerHour, double utcOffset,
                    const TideCurrentStationIntf_t& station, const tide_station_data& data, TideEvents_t& events,
                    TideSamples_t& samples);
void CalculateCurrents(const glo::Time_t& start, int days, int samplesPerHour, double utcOffset,
                       const TideCurrentStationIntf_t& station, CurrentSamples_t& samples, CurrentEvents_t& events,
                       const current_station_data& data);

// Samples per hour the calculators use: at least 1, at most one a second.
int BoundedSamplesPerHour(int samplesPerHour);

}  // namespace mpl
