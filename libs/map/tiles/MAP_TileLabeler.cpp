/*
 * Keeps one label set per tile, arranges the sets on a grid of tile columns and rows, and places a
 * label only if neither its own set nor the sets in the adjoining slots refuse it. OnTileReady and
 * OnTilesChanged change the sets, but a new tile gets its slot, and a new set its labels, in
 * RebuildGrid, which ends with a placement pass. Panning moves placed labels, while a changed
 * rotation resets every set and leaves the placing to the next DrawLabels. The grid holds bare
 * pointers to sets that m_tiles owns, so a slot must be redirected before its set is freed.
 */
#include "map/tiles/MAP_TileLabeler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_GenericScreenBox.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"

namespace map {

namespace {

constexpr const char* kTileLabelerSource = "libs/MAP/impl/MAP_TileLabeler";

// View rotations are compared in whole degrees: 11.6 and 12.4 both give 12, so a turn between them
// keeps the placement.
std::int32_t RoundTileLabelerRotation(double degrees) { return static_cast<std::int32_t>(std::lround(degrees)); }

}  // namespace

TileLabels_t::TileLabels_t(const ConstTilePtr_t& tile, const ProjectorIntf_t& projector)
    : m_tile(tile), m_projector(projector), m_referencePosition(tile->GetDescriptor().GetBox().GetCenter()) {}

bool TileLabels_t::IsWrappedOverTile() const {
  return m_projector.IsWrapped() && m_tile->GetDescriptor().GetBox().ContainsLongitude(m_projector.GetSeamLongitude());
}

// Stores the screen point of the tile's centre as the base from which Move measures its next
// offset. The seam state is taken afresh here, which is why Reset need not touch it.
void TileLabels_t::MarkPlaced() {
  m_pending = false;
  m_referencePoint = m_projector.MapToScreen(m_referencePosition);
  m_acrossSeam = IsWrappedOverTile();
}

void TileLabels_t::Reproject() {
  // Labels on both sides of the seam no longer move by one offset: each
  // follows its own position, keeping its layout.
  for (PlacedLabel_t& placed : m_placed.GetLabels())
    placed.MoveOriginTo(m_projector.MapToScreen(placed.GetLabel().position));
}

// Shifts all labels by the distance the tile's centre has moved since the last call: from (100,50)
// to (130,40) the offset is (30,-10). A pending set is skipped because it has no labels and no
// valid reference point yet.
void TileLabels_t::Move() {
  if (m_pending) return;
  const gdi::Point_t p = m_projector.MapToScreen(m_referencePosition);
  const bool wrapped = IsWrappedOverTile();
  if (wrapped) {
    m_acrossSeam = true;
    Reproject();
  } else if (!m_acrossSeam) {
    const gdi::Point_t offset(p.x - m_referencePoint.x, p.y - m_referencePoint.y);
    for (PlacedLabel_t& placed : m_placed.GetLabels()) placed.Translate(offset);
  } else {
    // The seam has just left the tile. Its labels were still split over both sides, and a common
    // offset would keep them so; one last reprojection brings them together, after which offsets
    // work again.
    m_acrossSeam = false;
    Reproject();
  }
  // Updated in every branch, since the next offset counts from this call and not from the
  // placement.
  m_referencePoint = p;
}

void TileLabels_t::Reset() {
  m_pending = true;
  m_placed.Clear();
}

TileLabeler_t::TileLabeler_t(const HeldTiles_t& held, const ProjectorIntf_t& projector, LabelRendererIntf_t& renderer)
    : m_held(held),
      m_renderer(renderer),
      m_projector(projector),
      m_viewCentre(projector.GetCenter()),
      m_viewRotation(RoundTileLabelerRotation(projector.GetRotation())) {}

// A filter value other than the two named here lets every tile through.
bool TileLabeler_t::Passes(const TileDescriptor_t& descriptor) const {
  if (m_tileFilter == kDetailedTilesOnly) return descriptor.IsDetailed();
  if (m_tileFilter == kBaseTilesOnly) return !descriptor.IsDetailed();
  return true;
}

// The cast serves only the comparison with the grid's non-const pointers. A set that has no slot
// yet is not found, and the grid stays as it is.
void TileLabeler_t::ReplaceSlot(const TileLabels_t* old, TileLabels_t* replacement) {
  std::replace(m_grid.begin(), m_grid.end(), const_cast<TileLabels_t*>(old), replacement);
}

void TileLabeler_t::OnTileReady(const ConstTilePtr_t& tile) {
  if (!tile || !Passes(tile->GetDescriptor())) return;
  auto labels = std::make_unique<TileLabels_t>(tile, m_projector);
  auto found = m_tiles.find(tile->GetDescriptor());
  if (found == m_tiles.end()) {
    // The tile has no slot until RebuildGrid runs, so until then it is neither placed nor seen as
    // a neighbour.
    m_tiles.emplace(tile->GetDescriptor(), std::move(labels));
    return;
  }
  // The new set takes the old one's slot: same tile, same grid place.
  ReplaceSlot(found->second.get(), labels.get());
  // This frees the old set, so the slot has to be redirected first. The new set starts as pending
  // and takes over none of the old labels.
  found->second = std::move(labels);
}

void TileLabeler_t::OnTilesChanged(const std::vector<TileDescriptor_t>& removed,
                                   const std::vector<TileDescriptor_t>& added) {
  if (removed.empty() && added.empty()) return;
  // Removals come first, so a descriptor in both lists gets a new set; the other way round the
  // addition would be skipped as already present and the tile then lost.
  for (const TileDescriptor_t& d : removed) {
    const auto found = m_tiles.find(d);
    if (found == m_tiles.end()) continue;
    ReplaceSlot(found->second.get(), nullptr);
    m_tiles.erase(found);
  }
  for (const TileDescriptor_t& d : added) {
    if (!Passes(d) || m_tiles.count(d) != 0) continue;
    // Only the descriptor is passed in, so the tile must already be among the held tiles when this
    // is called; otherwise it is skipped.
    const auto held = m_held.find(d);
    if (held == m_held.end() || !held->second) continue;
    m_tiles.emplace(d, std::make_unique<TileLabels_t>(held->second, m_projector));
  }
}

void TileLabeler_t::Clear() {
  m_grid.clear();
  m_columns = m_rows = 0;
  m_columnKeys.clear();
  m_rowKeys.clear();
  m_tiles.clear();
}

// For example 511, -512, 510, -511 sorts to -512, -511, 510, 511; the jump from -511 to 510 marks
// the seam, and the result is 510, 511, -512, -511. A run such as -1, 0, 1 has no jump and stays
// ascending.
std::vector<std::int32_t> TileLabeler_t::OrderColumns(std::vector<std::int32_t> columns) {
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  if (columns.empty() || columns.front() >= 0 || columns.back() < 0) return columns;
  bool consecutive = true;
  // The subtraction is done in 64 bits because the distance between two 32-bit column numbers can
  // overflow 32 bits.
  for (std::size_t i = 1; i < columns.size() && consecutive; ++i)
    consecutive = static_cast<std::int64_t>(columns[i]) - columns[i - 1] == 1;
  if (consecutive) return columns;
  // Across the seam the eastern columns carry the negative numbers.
  std::stable_partition(columns.begin(), columns.end(), [](std::int32_t c) { return c >= 0; });
  return columns;
}

void TileLabeler_t::RebuildGrid() {
  std::vector<std::int32_t> columnNumbers;
  std::set<std::int32_t> rowNumbers;
  for (const auto& [d, labels] : m_tiles) {
    columnNumbers.push_back(d.GetColumn());
    rowNumbers.insert(d.GetRow());
  }
  m_columnKeys.clear();
  m_rowKeys.clear();
  // The map's size before the insertion is the next free index, so rows 7 and 9 become 0 and 1.
  // Gaps close up, and tiles on either side of a missing row count as neighbours.
  for (std::int32_t row : rowNumbers) m_rowKeys.emplace(row, static_cast<int>(m_rowKeys.size()));
  for (std::int32_t column : OrderColumns(std::move(columnNumbers)))
    m_columnKeys.emplace(column, static_cast<int>(m_columnKeys.size()));
  m_columns = static_cast<int>(m_columnKeys.size());
  m_rows = static_cast<int>(m_rowKeys.size());
  m_grid.assign(std::size_t(m_columns) * std::size_t(m_rows), nullptr);
  for (const auto& [d, labels] : m_tiles) {
    const auto column = m_columnKeys.find(d.GetColumn());
    if (column == m_columnKeys.end()) throw glo::Assert_t(kTileLabelerSource, 622);
    const auto row = m_rowKeys.find(d.GetRow());
    if (row == m_rowKeys.end()) throw glo::Assert_t(kTileLabelerSource, 627);
    // Slots run row by row: with four columns, column 2 of row 1 is slot 6. A slot holds one set,
    // so of two tiles with the same column and row the later in descriptor order keeps it.
    m_grid[std::size_t(row->second) * std::size_t(m_columns) + std::size_t(column->second)] = labels.get();
  }
  PlaceAll();
}

// Null means either a place outside the grid or an empty slot.
const TileLabels_t* TileLabeler_t::GetSlot(int column, int row) const {
  if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return nullptr;
  return m_grid[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
}

const TileLabels_t* TileLabeler_t::Find(const TileDescriptor_t& descriptor) const {
  const auto found = m_tiles.find(descriptor);
  return found == m_tiles.end() ? nullptr : found->second.get();
}

void TileLabeler_t::Place(TileLabels_t& set, const std::vector<TileLabels_t*>& neighbours, const Label_t& label) {
  if (label.text.empty()) return;
  // An id of 0 is exempt from the duplicate check, and other ids are compared within this tile's
  // set only.
  if (label.id != 0 && set.GetPlaced().ContainsId(label.id)) return;
  PlacedLabel_t candidate(label, m_projector.MapToScreen(label.position));
  candidate.Layout(m_renderer, m_projector.GetRotation());
  // Checked again after Layout, so that a label left without text takes no room from others.
  if (candidate.GetLabel().text.empty()) return;
  // Every set is asked before anything is evicted, as in the screen labeler:
  // a candidate refused somewhere pushes nothing out.
  std::vector<std::pair<Dymo_t::Cell_t*, std::vector<const PlacedLabel_t*>>> evictions;
  auto ask = [&](Dymo_t::Cell_t& cell) {
    std::vector<const PlacedLabel_t*> pushedOut;
    if (!cell.CanPlace(candidate, pushedOut)) return false;
    if (!pushedOut.empty()) evictions.emplace_back(&cell, std::move(pushedOut));
    return true;
  };
  if (!ask(set.GetPlaced())) return;
  for (TileLabels_t* neighbour : neighbours)
    if (!ask(neighbour->GetPlaced())) return;
  for (auto& [cell, placed] : evictions)
    for (const PlacedLabel_t* p : placed) cell->Evict(p);
  set.GetPlaced().Insert(std::move(candidate));
}

// Works through the pending sets column by column. Sets placed earlier are not placed again, but
// as neighbours they can still refuse a candidate or lose labels to it.
void TileLabeler_t::PlaceAll() {
  for (int c = 0; c < m_columns; ++c) {
    for (int r = 0; r < m_rows; ++r) {
      TileLabels_t* set = m_grid[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)];
      if (set == nullptr || !set->IsPending()) continue;
      std::vector<TileLabels_t*> neighbours;
      // Clamping keeps the search on the grid: the corner slot of a 3 by 3 grid looks at columns 0
      // to 1 and rows 0 to 1, which leaves at most three neighbours.
      for (int nc = std::max(c - 1, 0); nc <= std::min(c + 1, m_columns - 1); ++nc)
        for (int nr = std::max(r - 1, 0); nr <= std::min(r + 1, m_rows - 1); ++nr) {
          TileLabels_t* n = m_grid[std::size_t(nr) * std::size_t(m_columns) + std::size_t(nc)];
          if (n != nullptr && n != set) neighbours.push_back(n);
        }
      const Tile_t& tile = set->GetTile();
      if (tile.HasLabeler()) {
        SimpleLabeler_t& labels = tile.GetLabeler();
        labels.SortLabels();
        // The ranked labels go first, so the unranked ones have to find room among them.
        for (const Label_t& label : labels.GetRankedLabels()) Place(*set, neighbours, label);
        for (const Label_t& label : labels.GetUnrankedLabels()) Place(*set, neighbours, label);
      }
      // Tiles without a labeler are marked as well, or each later pass would visit them again.
      set->MarkPlaced();
    }
  }
  m_placementPending = false;
  m_viewCentre = m_projector.GetCenter();
}

void TileLabeler_t::MoveLabels() {
  for (auto& [d, labels] : m_tiles) labels->Move();
}

// With the rounded rotation unchanged, a new centre only moves the labels. A new rotation makes
// every layout invalid, so the sets are emptied here and filled again once, at the next drawing,
// however many changes come before it.
void TileLabeler_t::OnViewChanged(const ProjectorView_t& view) {
  const std::int32_t rotation = RoundTileLabelerRotation(view.rotation);
  if (rotation == m_viewRotation) {
    if (view.centre == m_viewCentre) return;
    MoveLabels();
    m_viewCentre = view.centre;
    return;
  }
  m_viewRotation = rotation;
  m_viewCentre = view.centre;
  for (auto& [d, labels] : m_tiles) labels->Reset();
  m_placementPending = true;
}

void TileLabeler_t::DrawLabels(std::uint32_t minimumPriority) {
  // Checked up front because the drawing loop treats whatever is neither kClipNone nor kClipInside
  // as kClipOutside.
  if (m_clipMode != kClipNone && m_clipMode != kClipInside && m_clipMode != kClipOutside)
    throw glo::Assert_t(kTileLabelerSource, 204);
  if (m_placementPending) PlaceAll();
  const GenericScreenBox_t view(m_projector.GetScreenRect());
  const GenericScreenBox_t clip(m_clipRect);
  for (auto& [d, labels] : m_tiles) {
    for (PlacedLabel_t& placed : labels->GetPlaced().GetLabels()) {
      // Leaving the loop relies on the cell keeping its labels in falling order of priority; in
      // another order, labels that qualify would be missed.
      if (placed.GetLabel().priority < minimumPriority) break;
      const GenericScreenBox_t& box = placed.GetBox();
      bool draw = false;
      // A label that straddles the edge of the clip rectangle counts as inside. It is drawn whole
      // with kClipInside and left out with kClipOutside, so the two modes never draw the same
      // label.
      if (m_clipMode == kClipNone)
        draw = box.Intersects(view);
      else if (m_clipMode == kClipInside)
        draw = box.Intersects(clip);
      else
        draw = !box.Intersects(clip) && box.Intersects(view);
      if (draw) m_renderer.DrawLabel(placed.GetLabel(), placed.GetAnchor(), box, placed.GetTextAngle());
    }
  }
}

}  // namespace map
