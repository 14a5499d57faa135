/*
 * Turns one track into the texts of a list row and orders two tracks by a column. The same column
 * number indexes the spec table and the cell vector and selects the case in the comparison, so a
 * new or moved column must change all three together. Cell texts go through the user's unit
 * converters, while the comparison takes the values before conversion, so the display units do not
 * affect the order.
 */
#include "VD_TrackRows.h"

#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"

namespace vd {

namespace {

// Found by position, so the entries must stand in TrackColumn_t order: column 1 (Name) gets {9060,
// 0, 0, 105, 75}.
constexpr ListColumnSpec_t kTrackColumns[kTrackColumnCount] = {
    {9412, 7, 2, 60, 0},  {9060, 0, 0, 105, 75}, {8977, 1, 2, 68, 0}, {8978, 2, 2, 116, 0},
    {8979, 3, 2, 103, 0}, {8974, 4, 1, 72, 0},   {9146, 5, 1, 72, 0}, {8980, 6, 1, 92, 0}};

}  // namespace

const ListColumnSpec_t& GetTrackColumnSpec(int column) {
  glo::Assert(column >= 0 && column < kTrackColumnCount, __FILE__, __LINE__);
  return kTrackColumns[column];
}

std::vector<std::wstring> MakeTrackCells(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  // Every cell starts empty, so the color cell and an unset start time need no text of their own.
  std::vector<std::wstring> cells(kTrackColumnCount);
  const mat::Units_t& units = mat::GetUnitSettings();
  const vdb::TrackSummary_t& summary = track.GetSummary();
  cells[kTrackName] = key.GetName().GetText();
  cells[kTrackPoints] = std::to_wstring(track.GetPointCount());
  const glo::Optional_t<glo::Time_t> start = track.GetStartTime();
  if (start.IsSet()) cells[kTrackStartTime] = UserDateTimeText(start.Get());
  cells[kTrackElapsedTime] = SpanText(summary.GetDuration());
  cells[kTrackLength] = MeasureText(units.GetDistanceConverter(), summary.length);
  cells[kTrackArea] = MeasureText(units.GetAreaConverter(), summary.GetArea());
  cells[kTrackAvgSpeed] = MeasureText(units.GetSpeedConverter(), summary.GetAverageSpeed());
  return cells;
}

int CompareTrackValues(const vdb::Track_t& a, const vdb::Track_t& b, int column) {
  switch (column) {
    case kTrackColor: return OrderValues(static_cast<std::int32_t>(a.color), static_cast<std::int32_t>(b.color));
    case kTrackPoints: return OrderValues(a.GetPointCount(), b.GetPointCount());
    case kTrackStartTime: return OrderOptionalValues(a.GetStartTime(), b.GetStartTime());
    case kTrackElapsedTime:
      return OrderOptionalValues(SpanSeconds(a.GetSummary().GetDuration()), SpanSeconds(b.GetSummary().GetDuration()));
    case kTrackLength: return OrderValues(a.GetSummary().length, b.GetSummary().length);
    case kTrackArea: return OrderValues(a.GetSummary().GetArea(), b.GetSummary().GetArea());
    case kTrackAvgSpeed: return OrderOptionalValues(a.GetSummary().GetAverageSpeed(), b.GetSummary().GetAverageSpeed());
    // The name comes from the track's key, which is not passed here, so every pair ties; a caller
    // sorting by name must compare the keys itself.
    case kTrackName: return 0;
    default: throw glo::Exception_t("TracksPage", 245);
  }
}

}  // namespace vd
