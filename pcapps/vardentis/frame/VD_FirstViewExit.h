#pragma once
// A run that only proves the program starts: with VD_CLOSE_AFTER_FIRST_VIEW
// set in the environment the main window closes once its map pane has
// completed and painted its first view, after naming the product it showed
// on the standard output. The test command starts tools/run.sh this way.

namespace vd {

class MainFrame_t;

// True when the environment asks for it.
bool IsCloseAfterFirstViewRequested();

// Watches the frame's map display; the watcher goes with the frame.
void CloseAfterFirstView(MainFrame_t& frame);

}  // namespace vd
