#pragma once
// Positions as Loran-C time differences: the delays, in microseconds, of two
// secondary transmitters of one chain behind its master, each plus a user
// offset. Written "GRI station station td1 td2", e.g. "9960 W X 13797.2
// 26969.9". The model is a sphere whose radius depends on the receiver's
// latitude, the geodesic distances of the great-circle code, one fixed
// propagation constant and the chains' emission delays; no other
// propagation corrections.
//
// Not a registry grid: the position-format settings own the one built from
// the user's chain, stations and offsets.

#include <cstdint>
#include <string>

#include "geo/GEO_Grid.h"
#include "geo/GEO_LoranTDNames.h"
#include "geo/GEO_UtmBase.h"

namespace geo {

// The user's choices: chain, the two secondaries and an offset for each.
struct LoranTDSettings_t {
  LoranChainType_t chain = static_cast<LoranChainType_t>(22);
  LoranStationType_t firstStation = kLoranStationW;
  LoranStationType_t secondStation = kLoranStationY;
  double firstOffset = 0.0;
  double secondOffset = 0.0;

  bool operator==(const LoranTDSettings_t&) const = default;
};

// Both time differences at a position and their partial derivatives by
// latitude (a11, a21) and longitude (a12, a22), in microseconds per
// microsecond of arc.
struct LoranTimeDifferences_t {
  double td1 = 0.0;
  double td2 = 0.0;
  double a11 = 0.0;
  double a12 = 0.0;
  double a21 = 0.0;
  double a22 = 0.0;
};

// A value, copied freely. Every operation is const and keeps no working
// state, so one grid may be used from several threads.
class LoranTD_t : public Grid_t, public UtmBase_t {
 public:
  // Constants of the model.
  static constexpr double kRadius = 6378137.0;
  static constexpr double kLatitudeFactor = 0.0033471899950706582;
  // A solution is reached when both TDs match within this (microseconds).
  static constexpr double kConvergence = 0.01;
  // After the last round a solution still counts when both TDs match within
  // this; otherwise the text gives no position.
  static constexpr double kAcceptance = 0.05;
  static constexpr double kSmallestDeterminant = 0.0625;
  static constexpr int kMaxRounds = 8;

  // The settings must name a chain 0 to 29, two different stations that the
  // chain has, and finite offsets; glo::OutOfRange_t otherwise (the
  // settings and the dialog only ever offer such values).
  explicit LoranTD_t(const LoranTDSettings_t& settings = {});
  LoranTD_t(const LoranTD_t&) = default;
  LoranTD_t& operator=(const LoranTD_t&) = default;

  const LoranTDSettings_t& GetSettings() const { return m_settings; }
  LoranChainType_t GetChain() const { return m_settings.chain; }
  LoranStationType_t GetFirstStation() const { return m_settings.firstStation; }
  LoranStationType_t GetSecondStation() const { return m_settings.secondStation; }
  double GetFirstOffset() const { return m_settings.firstOffset; }
  double GetSecondOffset() const { return m_settings.secondOffset; }

  // Both TDs (offsets included) at a position given in radians, with their
  // derivatives.
  LoranTimeDifferences_t ComputeTimeDifferences(const RadianPosition_t& position) const;
  // The position (no height) whose TDs are td1 and td2, by Newton iteration
  // from the centre of the chain's three transmitters. False when after the
  // last round the TDs of the position reached still differ by more than
  // kAcceptance: the position is then meaningless.
  bool SolvePosition(RadianPosition_t& position, double td1, double td2) const;

  // The GRI of a chain; ChainNumberNotFound_t for a chain without one.
  static std::int32_t GetGri(LoranChainType_t chain);
  // The name of a slot; StationNameNotFound_t for a slot without one.
  static std::wstring GetStationName(LoranStationType_t slot);
  // Whether the chain has a secondary in the slot (chain 0 to 29, slot 0 to
  // 4; glo::Assert_t otherwise).
  static bool StationExists(LoranChainType_t chain, LoranStationType_t slot);
  // Replaces stations the chain lacks, stepping V, W, X, Y, Z, V ... and
  // never onto the other station; true when neither changed. Slots outside
  // 0 to 4 fail with glo::Assert_t.
  static bool ChooseStationsForChain(LoranChainType_t chain, LoranStationType_t& first, LoranStationType_t& second);

  // "GRI first second td1 td2", the TDs with one decimal.
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // The chain's GRI (5363), both station names exactly (5364), td1 (5249,
  // 5250 when negative), td2 (5251, 5252). TDs that no position of the chain
  // has fail with 5412.
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridLoranTD; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;

  bool operator==(const LoranTD_t& other) const { return m_settings == other.m_settings; }

 private:
  // A transmitter: position, sine and cosine of its latitude, and its
  // emission delay as an angle (0 for the master).
  struct Station_t {
    double latitude = 0.0;
    double longitude = 0.0;
    double sinLatitude = 0.0;
    double cosLatitude = 1.0;
    double delay = 0.0;
  };
  void SetStations();

  LoranTDSettings_t m_settings;
  Station_t m_master;
  Station_t m_first;
  Station_t m_second;
};

}  // namespace geo
