#pragma once
// How a map display turns the tile assembler's progress into repaints: at
// once (5 ms later) when the picture of the view is complete, otherwise at
// most every 150 ms and only after news, so that tiles arriving one after
// another do not repaint the window for each. It also keeps what the
// drawing reported (detail maps drawn, the finest resolution drawn) for the
// screen layer's texts, and whether the picture is complete, which nearest
// searches wait for, and tells the display's map listeners when it is.
//
// The display owns one and answers its assembler, timer and scale
// information interfaces through it.

#include <cstdint>
#include <functional>

#include "map/style/MAP_ListenerSet.h"
#include "map/tiles/MAP_AssemblerListener.h"
#include "win/WIN_CallbackTimer.h"

namespace map {

// Hears that the map picture of a display became complete.
class MapListener_t {
 public:
  virtual ~MapListener_t() = default;
  virtual void OnMapComplete() = 0;
};

class DisplayRepaint_t {
 public:
  static constexpr std::uint32_t kCompleteDelayMs = 5;
  static constexpr std::uint32_t kProgressIntervalMs = 150;

  // timer gives the display's timer (null: none, e.g. a display without a
  // window); invalidate marks the map picture for redrawing and asks the
  // window for a paint.
  DisplayRepaint_t(std::function<win::CallbackTimerIntf_t*()> timer, std::function<void()> invalidate);

  void OnAssemblyProgress(std::uint8_t detail, std::uint8_t resolution, std::int32_t percent);
  // A tick: a repaint when progress came in since the last one.
  void OnTimer();
  // The drawing itself drew detail maps (flag ORed in) up to a resolution
  // (the larger one is kept).
  void ReportDrawnDetail(std::uint8_t detail, std::uint8_t resolution);

  bool IsComplete() const { return m_complete; }
  bool HasDetailMaps() const { return m_detail != 0; }
  std::uint8_t GetMapResolution() const { return m_resolution; }

  // A null listener is glo::Assert_t; an unknown one is ignored on removal,
  // a null one there is glo::Assert_t too.
  void AddMapListener(MapListener_t* listener);
  void RemoveMapListener(MapListener_t* listener);
  void NotifyListeners();

 private:
  std::function<win::CallbackTimerIntf_t*()> m_timer;
  std::function<void()> m_invalidate;
  std::uint8_t m_resolution = 0;
  std::uint8_t m_detail = 0;
  bool m_repaintPending = false;
  bool m_complete = false;
  ListenerSet_t<MapListener_t> m_listeners;
};

}  // namespace map
