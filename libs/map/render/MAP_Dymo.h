#pragma once
// Places the labels of a whole view for one drawing: a grid of cells about
// 200 pixels square keeps every collision test to nine cells; no two label
// boxes overlap, the higher priority wins, and one road name shows at most
// once in 200 pixels.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "map/geometry/MAP_GenericScreenBox.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "map/render/MAP_Labeler.h"

namespace map {

class LabelRendererIntf_t;
class ProjectorIntf_t;

// A label laid out on the screen: its anchor (first the projected position,
// after Layout the text's reference corner), its text box and text angle.
class PlacedLabel_t {
 public:
  PlacedLabel_t(const Label_t& label, const gdi::Point_t& anchor);
  PlacedLabel_t(const PlacedLabel_t& other);
  PlacedLabel_t& operator=(const PlacedLabel_t& other);

  // Measures the text and places the box by the label's alignments, turning
  // line labels so they never read upside down on a map turned by the
  // rotation. Only the first call does anything.
  void Layout(LabelRendererIntf_t& renderer, double rotation);
  // Moves the label on screen with its box, keeping its layout: by an
  // offset, or so that the point it was projected to becomes the given one.
  void Translate(const gdi::Point_t& offset);
  void MoveOriginTo(const gdi::Point_t& origin);

  Label_t& GetLabel() { return *m_label; }
  const Label_t& GetLabel() const { return *m_label; }
  const gdi::Point_t& GetAnchor() const { return m_anchor; }
  const GenericScreenBox_t& GetBox() const { return m_box; }
  float GetTextAngle() const { return m_textAngle; }

 private:
  std::unique_ptr<Label_t> m_label;
  bool m_layoutPending = true;
  GenericScreenBox_t m_box;
  gdi::Point_t m_anchor;
  // The projected position the layout started from.
  gdi::Point_t m_origin;
  float m_textAngle = 0.0f;
};

class Dymo_t : public Labeler_t, public ScaleListener_t {
 public:
  static constexpr float kCellSize = 200.0f;
  // Same labels closer than this (squared pixels) show once.
  static constexpr float kSameLabelDistance2 = 40000.0f;

  class Cell_t {
   public:
    Cell_t(const gdi::Rect_t& rect, int column, int row) : m_rect(rect), m_column(column), m_row(row) {}
    // Whether the candidate may go in, judged against this cell's labels
    // only; the placed labels it would push out are added to the list.
    bool CanPlace(const PlacedLabel_t& candidate, std::vector<const PlacedLabel_t*>& evictions) const;
    void Evict(const PlacedLabel_t* placed);
    void Insert(PlacedLabel_t candidate);
    bool ContainsId(std::uint32_t id) const { return m_idCounts.count(id) != 0; }
    void Clear();

    const gdi::Rect_t& GetRect() const { return m_rect; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    std::list<PlacedLabel_t>& GetLabels() { return m_labels; }
    const std::list<PlacedLabel_t>& GetLabels() const { return m_labels; }

   private:
    gdi::Rect_t m_rect;
    int m_column;
    int m_row;
    std::list<PlacedLabel_t> m_labels;  // by descending priority
    std::map<std::uint32_t, int> m_idCounts;
  };

  // Builds the grid over the projector's screen rectangle and listens to the
  // scale for changes of it; all three outlive the placer.
  Dymo_t(ScaleIntf_t& scale, const ProjectorIntf_t& projector, LabelRendererIntf_t& renderer);
  ~Dymo_t() override;
  Dymo_t(const Dymo_t&) = delete;
  Dymo_t& operator=(const Dymo_t&) = delete;

  void Clear() override;
  void AddLabel(const Label_t& label) override;
  // Draws, cell by cell, the labels of at least that priority.
  void DrawLabels(std::uint32_t minimumPriority) override;

  // A new screen rectangle: a new grid, without the placed labels.
  void OnScreenBoxChanged() override { BuildGrid(); }
  void OnScaleChanged(const ProjectorView_t& /*view*/) override {}

  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  float GetCellWidth() const { return m_cellWidth; }
  float GetCellHeight() const { return m_cellHeight; }
  const Cell_t& GetCell(int column, int row) const;

 private:
  void BuildGrid();

  int m_columns = 0;
  int m_rows = 0;
  float m_cellWidth = 0.0f;
  float m_cellHeight = 0.0f;
  std::vector<Cell_t> m_cells;
  ScaleIntf_t& m_scale;
  LabelRendererIntf_t& m_renderer;
  const ProjectorIntf_t& m_projector;
};

}  // namespace map
