#pragma once
// The texts of the main frame's status bar and menu prompts, without
// windows: the selection summary of pane 0, the datum of pane 1, the width
// a pane takes for a text, and the prompt of a menu item.

#include <string>

namespace mat {
class UnitConverterIntf_t;
}

namespace vd {

class Selection_t;

// "0 Items Selected", or the counts of the selected maps, user waypoints,
// routes (with their total length) and tracks (with their total distance),
// e.g. "2 Map(s), 1 Track(s) (5 km total) Selected". Lengths are written by
// the converter with its unit name.
std::wstring GetSelectionSummary(const Selection_t& selection, const mat::UnitConverterIntf_t& distance);

// The user's position format, then its datum in parentheses: "UTM(WGS 84)".
std::wstring GetDatumPaneText();

// The width a fixed pane takes for a text of textWidth pixels: the text and
// 10 pixels, unless that is at most 8 pixels narrower than the pane, which
// then keeps its width (so it does not shrink at every change).
int GetStatusPaneWidth(int currentWidth, int textWidth);

// The string that prompts for a menu command: the command's own, but the
// system commands 0xF000 to 0xF1EF share one per block of 16 from 0xEF00.
unsigned GetMenuPromptId(unsigned command);
// The prompt of a command: its string up to the first line feed (the rest
// is the tool tip); empty when the command has no string.
std::wstring GetMenuPrompt(unsigned command);

// The storage-card programmer's drivers are installed: "krvx1200.sys" and
// at least one of "krvx0200.sys" and "krvx0400.sys" in the folder.
bool IsDataCardDriverInstalled(const std::wstring& driversFolder);

}  // namespace vd
