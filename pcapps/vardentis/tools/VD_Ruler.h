#pragma once
// The distance/bearing tool: clicks on the map lay a path; a rubber band
// runs from its last point to the pointer, and the status text gives the
// length with the line to the pointer, the area the points close and the
// bearing from the first point to the pointer, from the start's name to the
// pointer's. A click on a highlighted map feature snaps to it and takes its
// name. The right-button release finishes the path (it stays painted over
// the map) or, with one point, clears it; cancelling clears it. The
// document is never changed.

#include <cstdint>
#include <memory>
#include <string>

#include "VD_Measurement.h"
#include "afx/AFX_Marquee.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_NonCopyable.h"
#include "mapw/MAP_Tool.h"

namespace vd {

class MapWindow_t;

class Ruler_t : public map::Tool_t, public glo::NonCopyable_t {
 public:
  enum State_t : std::int32_t { kIdle = 0, kMeasuring = 2, kFinished = 3 };

  explicit Ruler_t(MapWindow_t& window);
  ~Ruler_t() override;

  void Activate() override;
  // Switching to another tool discards the measurement.
  void Deactivate() override;
  void OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) override;
  void OnMouseLeave() override;
  void EraseOverlay() override;
  void DrawOverlay(const gdi::Point_t& point) override;
  void Cancel() override;
  // The menu mode: the state.
  std::uint32_t GetToolData() const override { return static_cast<std::uint32_t>(m_state); }
  std::wstring GetStatusText() const override { return m_statusText; }
  bool IsOperationPending() const override { return m_line != nullptr; }

  // In state 2, a line from the last point when there is none.
  void EnsureLine();
  // Has the window paint the path again, and refreshes the status text.
  void DrawPath();
  // The live figures and status text for the pointer at the point.
  void UpdateStatus(const gdi::Point_t& point);
  // The window's paint: the path of two points or more, a 3-pixel yellow
  // line under a 1-pixel black one.
  void PaintPath(gdi::RenderIntf_t& renderer) const;

  State_t GetState() const { return m_state; }
  bool HasLine() const { return m_line != nullptr; }
  const Measurement_t& GetMeasurement() const { return m_measurement; }
  // The figures the status text showed last (metres, square metres).
  double GetShownDistance() const { return m_shownDistance; }
  double GetShownArea() const { return m_shownArea; }

 private:
  bool InMapArea(const gdi::Point_t& point);
  void StartLine(const gdi::Point_t& at);

  MapWindow_t& m_window;
  std::unique_ptr<afx::MarqueeLine_t> m_line;
  State_t m_state = kIdle;
  std::wstring m_statusText;
  std::wstring m_startName;
  std::wstring m_endName;
  Measurement_t m_measurement;
  double m_shownDistance = 0.0;
  double m_shownArea = 0.0;
};

}  // namespace vd
