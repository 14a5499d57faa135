/*
 * Builds the main frame's status and prompt texts from resource strings, the selection's counts
 * and the default grid and datum, and works out pane widths. A summary is composed from the inside
 * out: each kind with a nonzero count becomes a part, the parts are joined by a separator, and the
 * result goes into an enclosing format. Menu prompts first map the command to a string id, then
 * load that string.
 */
#include "VD_StatusTexts.h"

#include "VD_Selection.h"
#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_UnitConverter.h"
#include "win/WIN_Error.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The parts of the summary, loaded once: the summary runs at every idle.
struct SummaryTexts_t {
  win::ResourceString_t maps{9046, "MainFrame", __LINE__};
  win::ResourceString_t waypoints{9047, "MainFrame", __LINE__};
  win::ResourceString_t routes{9048, "MainFrame", __LINE__};
  win::ResourceString_t tracks{9049, "MainFrame", __LINE__};
  win::ResourceString_t total{9413, "MainFrame", __LINE__};
  win::ResourceString_t separator{9050, "MainFrame", __LINE__};
  win::ResourceString_t selected{9051, "MainFrame", __LINE__};
  win::ResourceString_t nothing{9195, "MainFrame", __LINE__};
};

// Built at the first call rather than at program start, so the strings are loaded only when a
// summary is first wanted.
const SummaryTexts_t& SummaryTexts() {
  static const SummaryTexts_t texts;
  return texts;
}

}  // namespace

std::wstring GetSelectionSummary(const Selection_t& selection, const mat::UnitConverterIntf_t& distance) {
  const SummaryTexts_t& texts = SummaryTexts();
  const Selection_t::Summary_t& summary = selection.GetSummary();
  if (summary.maps + summary.userWaypoints + summary.routes + summary.tracks == 0) return texts.nothing.Get();

  std::wstring parts;
  auto add = [&](const std::wstring& part) {
    // Skipped for the first part, so the text does not start with a separator whichever kinds are
    // missing.
    if (!parts.empty()) parts += texts.separator.Get();
    parts += part;
  };
  auto count = [](const win::ResourceString_t& text, std::size_t n) {
    return text.Format(std::to_wstring(n), "MainFrame", __LINE__);
  };
  auto total = [&](double metres) {
    return L" " + texts.total.Format(distance.FormatWithUnit(metres, true, {}), "MainFrame", __LINE__);
  };
  if (summary.maps > 0) add(count(texts.maps, summary.maps));
  if (summary.userWaypoints > 0) add(count(texts.waypoints, summary.userWaypoints));
  if (summary.routes > 0) add(count(texts.routes, summary.routes) + total(summary.routesLength));
  if (summary.tracks > 0) add(count(texts.tracks, summary.tracks) + total(summary.tracksDistance));
  return texts.selected.Format(parts, "MainFrame", __LINE__);
}

std::wstring GetDatumPaneText() {
  return geo::GetGridName(geo::GetDefaultGrid().GetId()) + L"(" + geo::GetDatumName(geo::GetDefaultDatum().GetId()) +
         L")";
}

int GetStatusPaneWidth(int currentWidth, int textWidth) {
  constexpr int kMargin = 10;
  constexpr int kSlack = 8;
  const int wanted = textWidth + kMargin;
  // Growth is taken at once, shrinking only beyond the slack. With a pane of 100, a text of 95
  // wants 105 and gets it; a text of 85 wants 95, not below 92, so the pane stays at 100; a text
  // of 80 wants 90 and gets it.
  return wanted > currentWidth || wanted < currentWidth - kSlack ? wanted : currentWidth;
}

unsigned GetMenuPromptId(unsigned command) {
  constexpr unsigned kFirstSystemCommand = 0xF000;
  constexpr unsigned kEndSystemCommands = 0xF1F0;
  constexpr unsigned kFirstSystemPrompt = 0xEF00;
  if (command >= kFirstSystemCommand && command < kEndSystemCommands) {
    // For example, 0xF120 lies 0x120 above the first system command, which is block 0x12, so its
    // prompt is 0xEF12.
    return kFirstSystemPrompt + (command - kFirstSystemCommand) / 16;
  }
  return command;
}

std::wstring GetMenuPrompt(unsigned command) {
  // String 32910 is the projection angle dialog's title, not the prompt of
  // Show/Hide MiniMap, which has none.
  constexpr unsigned kShowMiniMapCommand = 32910;
  if (command == kShowMiniMapCommand) return {};
  std::wstring text;
  try {
    text = win::ResourceString_t(GetMenuPromptId(command), "MainFrame", __LINE__).Get();
  } catch (const win::Error_t&) {
    return {};  // a command without a prompt
  }
  const std::size_t lineFeed = text.find(L'\n');
  if (lineFeed != std::wstring::npos) text.erase(lineFeed);
  return text;
}

bool IsDataCardDriverInstalled(const std::wstring& driversFolder) {
  // The name is appended as it is, so the folder must end with a path separator.
  auto has = [&](const wchar_t* name) { return win::FileExists(driversFolder + name); };
  return has(L"krvx1200.sys") && (has(L"krvx0200.sys") || has(L"krvx0400.sys"));
}

}  // namespace vd
