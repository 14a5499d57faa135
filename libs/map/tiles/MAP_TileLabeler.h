#pragma once
// Places the labels that the tiles of a view carry so that they do not
// overlap, also across tile borders, and draws them. A tile's labels are
// placed once, then only moved while the view pans, and placed again when
// the rotation changes. User interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_Dymo.h"
#include "map/tiles/MAP_Tile.h"
#include "map/tiles/MAP_TileDescriptor.h"

namespace map {

class LabelRendererIntf_t;

// The tiles a view currently holds, in descriptor order (the tile manager's).
using HeldTiles_t = std::map<TileDescriptor_t, ConstTilePtr_t>;

// The placed labels of one tile. The placement rules are those of the Dymo
// cells, so one cell keeps them.
class TileLabels_t {
 public:
  TileLabels_t(const ConstTilePtr_t& tile, const ProjectorIntf_t& projector);

  const Tile_t& GetTile() const { return *m_tile; }
  bool IsPending() const { return m_pending; }
  Dymo_t::Cell_t& GetPlaced() { return m_placed; }
  const Dymo_t::Cell_t& GetPlaced() const { return m_placed; }

  void MarkPlaced();
  // Follows the view: labels keep their place relative to the tile.
  void Move();
  // Drops every placed label; the tile is placed again by the next pass.
  void Reset();

 private:
  bool IsWrappedOverTile() const;
  void Reproject();

  ConstTilePtr_t m_tile;
  const ProjectorIntf_t& m_projector;
  geo::Position_t m_referencePosition;
  gdi::Point_t m_referencePoint;
  bool m_pending = true;
  bool m_acrossSeam = false;
  Dymo_t::Cell_t m_placed{gdi::Rect_t(), 0, 0};
};

class TileLabeler_t {
 public:
  static constexpr std::int32_t kAllTiles = 0;
  static constexpr std::int32_t kDetailedTilesOnly = 1;
  static constexpr std::int32_t kBaseTilesOnly = 2;
  // Clip modes: the whole view, only inside the clip rectangle, only outside
  // it.
  static constexpr std::int32_t kClipNone = 0;
  static constexpr std::int32_t kClipInside = 1;
  static constexpr std::int32_t kClipOutside = 2;

  // The held tiles, the projector and the renderer outlive the labeler.
  TileLabeler_t(const HeldTiles_t& held, const ProjectorIntf_t& projector, LabelRendererIntf_t& renderer);
  TileLabeler_t(const TileLabeler_t&) = delete;
  TileLabeler_t& operator=(const TileLabeler_t&) = delete;

  void OnTileReady(const ConstTilePtr_t& tile);
  void OnTilesChanged(const std::vector<TileDescriptor_t>& removed, const std::vector<TileDescriptor_t>& added);
  void Clear();
  void RebuildGrid();
  void MoveLabels();
  void OnViewChanged(const ProjectorView_t& view);
  void DrawLabels(std::uint32_t minimumPriority);

  void SetTileFilter(std::int32_t filter) { m_tileFilter = filter; }
  void SetClipMode(std::int32_t mode) { m_clipMode = mode; }
  void SetClipRect(const gdi::Rect_t& rect) { m_clipRect = rect; }

  // Tile column numbers in grid order: ascending, except across the seam
  // (numbers that jump), where the non-negative ones come first.
  static std::vector<std::int32_t> OrderColumns(std::vector<std::int32_t> columns);

  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  const TileLabels_t* GetSlot(int column, int row) const;
  const TileLabels_t* Find(const TileDescriptor_t& descriptor) const;
  const std::map<TileDescriptor_t, std::unique_ptr<TileLabels_t>>& GetTiles() const { return m_tiles; }

 private:
  bool Passes(const TileDescriptor_t& descriptor) const;
  // Points the grid slot of a label set that goes at its replacement (or
  // nothing), so no slot ever refers to a freed set.
  void ReplaceSlot(const TileLabels_t* old, TileLabels_t* replacement);
  void PlaceAll();
  void Place(TileLabels_t& set, const std::vector<TileLabels_t*>& neighbours, const Label_t& label);

  const HeldTiles_t& m_held;
  std::map<TileDescriptor_t, std::unique_ptr<TileLabels_t>> m_tiles;
  int m_columns = 0;
  int m_rows = 0;
  std::map<std::int32_t, int> m_columnKeys;
  std::map<std::int32_t, int> m_rowKeys;
  std::vector<TileLabels_t*> m_grid;
  bool m_placementPending = false;
  LabelRendererIntf_t& m_renderer;
  const ProjectorIntf_t& m_projector;
  std::int32_t m_tileFilter = kAllTiles;
  std::int32_t m_clipMode = kClipNone;
  gdi::Rect_t m_clipRect;
  geo::Position_t m_viewCentre;
  std::int32_t m_viewRotation = 0;
};

}  // namespace map
