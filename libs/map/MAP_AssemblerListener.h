#pragma once
// Who hears how far the map picture of a view is assembled: the display,
// which repaints at once when it is complete and otherwise on a timer.
// The interface lives with the display's repaint logic, its one
// implementer; the assembler's side includes it from here.

#include "map/MAP_DisplayRepaint.h"
