#pragma once
// The cursors of the map tools, drawn by tools/artgen and compiled into the
// program: 26000 zoom (a magnifier with a plus, hot spot 8, 8), 26001 the
// closed, grabbing hand and 26002 the open hand (both hot spot 15, 16),
// 26003 map selection (an arrow with a small map sign, hot spot 1, 1);
// the user-data tools' arrows, all with hot spot 1, 1: 8707 selection, 8712
// waypoint tool, 8715 moving a waypoint, 8716 extending a route, 8709 the
// route tool, 8713 the distance/bearing tool, 9390 the track divide tool,
// 9389 the track join tool, 9388 the track point selection tool; the track
// draw tool's pencil 9386 (hot spot 1, 1 at its tip) and the track erase
// tool's eraser 9387 (hot spot 3, 22 at its lower left corner).

#include <wx/cursor.h>

namespace map {

inline constexpr unsigned kZoomCursor = 26000;
inline constexpr unsigned kClosedHandCursor = 26001;
inline constexpr unsigned kOpenHandCursor = 26002;
inline constexpr unsigned kMapSelectionCursor = 26003;
inline constexpr unsigned kSelectionCursor = 8707;
inline constexpr unsigned kWaypointToolCursor = 8712;
inline constexpr unsigned kMoveWaypointCursor = 8715;
inline constexpr unsigned kExtendRouteCursor = 8716;
inline constexpr unsigned kRouteToolCursor = 8709;
inline constexpr unsigned kRulerCursor = 8713;
inline constexpr unsigned kTrackDivideCursor = 9390;
inline constexpr unsigned kTrackDrawCursor = 9386;
inline constexpr unsigned kTrackEraseCursor = 9387;
inline constexpr unsigned kTrackPointCursor = 9388;
inline constexpr unsigned kTrackJoinCursor = 9389;

// The cursor of that resource with its hot spot; an invalid cursor when
// the program lacks the resource (the tool made with it then refuses it).
wxCursor LoadToolCursor(unsigned id);

}  // namespace map
