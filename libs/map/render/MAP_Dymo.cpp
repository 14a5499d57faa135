/*
 * Places text labels on the screen so that a more important one pushes out those it overlaps, and
 * draws what remains. AddLabel finds the grid cell of a label's point, lays the text out, asks
 * that cell and its neighbours for conflicts, and only then evicts and inserts. Each cell keeps
 * its labels by falling priority, which DrawLabels relies on to stop early.
 */
#include "map/render/MAP_Dymo.h"

#include <cmath>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_LabelRenderer.h"

namespace map {

namespace {
constexpr double kDymoDegrees = 3.14159265358979323846 / 180.0;
}  // namespace

// Anchor and origin both start at the label's point. Layout moves the anchor to the corner of the
// text, while the origin stays on the point.
PlacedLabel_t::PlacedLabel_t(const Label_t& label, const gdi::Point_t& anchor)
    : m_label(std::make_unique<Label_t>(label)), m_anchor(anchor), m_origin(anchor) {}

// Each placed label owns its label, so a copy gets a label of its own.
PlacedLabel_t::PlacedLabel_t(const PlacedLabel_t& other)
    : m_label(std::make_unique<Label_t>(*other.m_label)),
      m_layoutPending(other.m_layoutPending),
      m_box(other.m_box),
      m_anchor(other.m_anchor),
      m_origin(other.m_origin),
      m_textAngle(other.m_textAngle) {}

PlacedLabel_t& PlacedLabel_t::operator=(const PlacedLabel_t& other) {
  if (this != &other) {
    m_label = std::make_unique<Label_t>(*other.m_label);
    m_layoutPending = other.m_layoutPending;
    m_box = other.m_box;
    m_anchor = other.m_anchor;
    m_origin = other.m_origin;
    m_textAngle = other.m_textAngle;
  }
  return *this;
}

void PlacedLabel_t::Layout(LabelRendererIntf_t& renderer, double rotation) {
  // The anchor is both input and result here, so a second run would shift the text again.
  if (!m_layoutPending) return;
  Label_t& label = *m_label;
  const gdi::Size_t size = renderer.MeasureText(label.GetText(), FontKey_t{label.sizeCode, label.fontKind});
  const double w = size.width, h = size.height;
  if (label.IsLineLabel()) {
    double a = geo::NormalizeDegrees(double(label.angle) - rotation);
    // Never upside down.
    if (a > 90.0 && a < 270.0) a -= 180.0;
    const double c = std::cos(a * kDymoDegrees), s = std::sin(a * kDymoDegrees);
    // The offsets run along the turned text, with y pointing down. For a centred text of 40 x 10,
    // a = 0 gives (-20, -5) and a = 90 gives (-5, 20). An alignment other than 0 or 1 adds no
    // offset in its direction.
    double u = 0.0, t = 0.0;
    if (label.horizontalAlignment == 0) {
      u = -w * c;
      t = w * s;
    } else if (label.horizontalAlignment == 1) {
      u = -w * c / 2.0;
      t = w * s / 2.0;
    }
    if (label.verticalAlignment == 0) {
      u -= h * s;
      t -= h * c;
    } else if (label.verticalAlignment == 1) {
      u -= h * s / 2.0;
      t -= h * c / 2.0;
    }
    m_anchor = gdi::Point_t(float(double(m_anchor.x) + label.xOffset + u), float(double(m_anchor.y) + t));
    m_textAngle = float(a);
    m_box = GenericScreenBox_t(gdi::Rect_t(m_anchor.x, m_anchor.y, float(w), float(h)));
    // The render interface turns text counter-clockwise; the box turns with it.
    m_box.Rotate(m_anchor, -a);
  } else {
    const double dx = label.horizontalAlignment == 0 ? -w : (label.horizontalAlignment == 1 ? -w / 2.0 : 0.0);
    const double dy = label.verticalAlignment == 0 ? -h : (label.verticalAlignment == 1 ? -h / 2.0 : 0.0);
    m_anchor = gdi::Point_t(float(double(m_anchor.x) + label.xOffset + dx), float(double(m_anchor.y) + dy));
    m_box = GenericScreenBox_t(gdi::Rect_t(m_anchor.x, m_anchor.y, float(w), float(h)));
    m_textAngle = 0.0f;
  }
  m_layoutPending = false;
}

void PlacedLabel_t::Translate(const gdi::Point_t& offset) {
  m_anchor = gdi::Point_t(m_anchor.x + offset.x, m_anchor.y + offset.y);
  m_origin = gdi::Point_t(m_origin.x + offset.x, m_origin.y + offset.y);
  // The box is still empty before Layout, which later builds it from the moved anchor.
  if (!m_box.IsEmpty()) m_box.Translate(offset);
}

void PlacedLabel_t::MoveOriginTo(const gdi::Point_t& origin) {
  Translate(gdi::Point_t(origin.x - m_origin.x, origin.y - m_origin.y));
}

// On false the list may already hold some labels, so the caller must drop it rather than evict
// from it.
bool Dymo_t::Cell_t::CanPlace(const PlacedLabel_t& candidate, std::vector<const PlacedLabel_t*>& evictions) const {
  const Label_t& label = candidate.GetLabel();
  for (const PlacedLabel_t& placed : m_labels) {
    // The same label may appear again only at a distance, even if the boxes do not touch; point
    // labels are exempt. The limit is a squared distance, which spares the root.
    if (label.labelClass != Label_t::kPointLabel && placed.GetLabel().IsSameLabel(label)) {
      const float dx = placed.GetAnchor().x - candidate.GetAnchor().x;
      const float dy = placed.GetAnchor().y - candidate.GetAnchor().y;
      if (dx * dx + dy * dy < kSameLabelDistance2) return false;
    }
    if (placed.GetBox().Intersects(candidate.GetBox())) {
      // On equal priority the label already placed wins, so the order of the AddLabel calls
      // matters.
      if (placed.GetLabel().priority >= label.priority) return false;
      evictions.push_back(&placed);
    }
  }
  return true;
}

// The label is found by its address, not by its content, so the pointer must come from this cell's
// CanPlace; an unknown one changes nothing.
void Dymo_t::Cell_t::Evict(const PlacedLabel_t* placed) {
  for (auto it = m_labels.begin(); it != m_labels.end(); ++it) {
    if (&*it != placed) continue;
    const auto count = m_idCounts.find(it->GetLabel().id);
    // The count has to be lowered while the entry still exists, as its id is read from it. An id
    // that drops to 0 is removed, so that it can be placed again.
    if (count != m_idCounts.end() && --count->second <= 0) m_idCounts.erase(count);
    m_labels.erase(it);
    return;
  }
}

// Goes behind labels of equal priority: a 5 added to 9, 5, 5, 2 lands just before the 2.
void Dymo_t::Cell_t::Insert(PlacedLabel_t candidate) {
  const std::uint32_t priority = candidate.GetLabel().priority;
  const std::uint32_t id = candidate.GetLabel().id;
  auto at = m_labels.begin();
  while (at != m_labels.end() && at->GetLabel().priority >= priority) ++at;
  m_labels.insert(at, std::move(candidate));
  ++m_idCounts[id];
}

void Dymo_t::Cell_t::Clear() {
  m_labels.clear();
  m_idCounts.clear();
}

Dymo_t::Dymo_t(ScaleIntf_t& scale, const ProjectorIntf_t& projector, LabelRendererIntf_t& renderer)
    : m_scale(scale), m_renderer(renderer), m_projector(projector) {
  BuildGrid();
  // The scale is given this object's address, which the destructor takes back; the scale must
  // therefore outlive it.
  m_scale.AddListener(this);
}

Dymo_t::~Dymo_t() { m_scale.RemoveListener(this); }

// Cells are stretched to fill the screen exactly, never wider than kCellSize: with a size of 100,
// a width of 250 gives 3 columns of about 83.3. Rebuilding drops the labels placed so far. An
// empty screen leaves cell sizes of 0, which AddLabel takes as a sign to place nothing.
void Dymo_t::BuildGrid() {
  m_cells.clear();
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  const float w = screen.width, h = screen.height;
  m_columns = int(std::ceil(w / kCellSize));
  m_rows = int(std::ceil(h / kCellSize));
  if (m_columns <= 0 || m_rows <= 0) {
    m_columns = m_rows = 0;
    m_cellWidth = m_cellHeight = 0.0f;
    return;
  }
  m_cellWidth = w / float(m_columns);
  m_cellHeight = h / float(m_rows);
  m_cells.reserve(std::size_t(m_columns) * std::size_t(m_rows));
  for (int row = 0; row < m_rows; ++row)
    for (int column = 0; column < m_columns; ++column)
      m_cells.emplace_back(gdi::Rect_t(float(column) * m_cellWidth, float(row) * m_cellHeight, m_cellWidth, m_cellHeight),
                           column, row);
}

const Dymo_t::Cell_t& Dymo_t::GetCell(int column, int row) const {
  glo::Assert(column >= 0 && column < m_columns && row >= 0 && row < m_rows, __FILE__, __LINE__);
  return m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
}

void Dymo_t::Clear() {
  for (Cell_t& cell : m_cells) cell.Clear();
}

void Dymo_t::AddLabel(const Label_t& label) {
  if (label.text.empty()) return;
  const gdi::Point_t at = m_projector.MapToScreen(label.position);
  if (m_cellWidth == 0.0f || m_cellHeight == 0.0f) return;
  const float columnF = at.x / m_cellWidth, rowF = at.y / m_cellHeight;
  // Tested before the conversion to int, which is undefined for NaN or values out of range. A
  // point less than one cell left of or above the screen passes, because its text may still reach
  // in: -0.4 becomes column 0.
  if (!std::isfinite(columnF) || !std::isfinite(rowF) || columnF <= -1.0f || rowF <= -1.0f ||
      columnF >= float(m_columns) || rowF >= float(m_rows))
    return;
  const int column = int(columnF), row = int(rowF);  // toward zero
  Cell_t& home = m_cells[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
  // Only the home cell is searched for the id, and an id of 0 is never taken as a duplicate.
  if (label.id != 0 && home.ContainsId(label.id)) return;
  PlacedLabel_t candidate(label, at);
  candidate.Layout(m_renderer, m_projector.GetRotation());
  if (candidate.GetLabel().text.empty()) return;
  // Every neighbour is asked before anything is evicted, so a candidate that
  // is refused somewhere pushes nothing out.
  std::vector<std::pair<Cell_t*, std::vector<const PlacedLabel_t*>>> evictions;
  // Looks at up to nine cells, or four in a corner of a larger grid. Labels are filed by their
  // point, not by where the text lies, so a neighbour's label can reach into this cell.
  for (int c = std::max(column - 1, 0); c <= std::min(column + 1, m_columns - 1); ++c) {
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, m_rows - 1); ++r) {
      Cell_t& cell = m_cells[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)];
      std::vector<const PlacedLabel_t*> pushedOut;
      if (!cell.CanPlace(candidate, pushedOut)) return;
      if (!pushedOut.empty()) evictions.emplace_back(&cell, std::move(pushedOut));
    }
  }
  for (auto& [cell, placed] : evictions)
    for (const PlacedLabel_t* p : placed) cell->Evict(p);
  // Insertion waits for the evictions, because the collected pointers lead into the cells' own
  // labels.
  home.Insert(std::move(candidate));
}

void Dymo_t::DrawLabels(std::uint32_t minimumPriority) {
  for (Cell_t& cell : m_cells) {
    for (PlacedLabel_t& placed : cell.GetLabels()) {
      // The labels that follow in this cell have no higher priority, so the rest can be skipped;
      // the next cell starts afresh.
      if (placed.GetLabel().priority < minimumPriority) break;
      m_renderer.DrawLabel(placed.GetLabel(), placed.GetAnchor(), placed.GetBox(), placed.GetTextAngle());
    }
  }
}

}  // namespace map
