// The selector window and its map tool under a private X server, over an
// installed mapkit product of four tiles side by side: picking tiles into
// the document's map set by click and band, the outlines that follow the
// pointer, and what the window finds under a point or a band.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/utils.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MAP_DocumentTestDoubles.h"
#include "MAP_MapCacheTestSupport.h"
#include "MAP_WindowTestSupport.h"
#include "gdi/GDI_DibSection.h"
#include "jnl/JNL_Journal.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_SubselectionIntf.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mapw/MAP_SelectorWindow.h"
#include "tdb/TDB_Registry.h"
#include "vdb/database/VDB_ActiveData.h"
#include "vdb/database/VDB_Broadcaster.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/database/VDB_Selection.h"

namespace {

constexpr int kWindowWidth = 400, kWindowHeight = 300;
// Halfway between the north 0x11400000 and the south 0x10C00000 of the box the fixture zooms to,
// so points at this latitude lie near the window's middle height.
constexpr std::int32_t kMidLat = 0x11000000;

class NoSelection_t : public vdb::Selection_t {
 public:
  void OnSelectionChanged() override {}
};

class NoActiveData_t : public vdb::ActiveData_t {
 public:
  void ActivateRoute(const vdb::RouteId_t&) override {}
  void ActivateTrack(const vdb::TrackId_t&) override {}
  void ActivateWaypoint(const vdb::WaypointId_t&) override {}
  void ActivateKmlOverlay(const vdb::KmlOverlayDataId_t&) override {}
  void ActivateWaypointGroup(const vdb::WaypointId_t&) override {}
};

using maptest::AllFilter_t;
using maptest::NoSubselection_t;

// An open document with an undo journal.
struct Document_t : map::VdbRenderDatasetIntf_t {
  vdb::Database_t db{vdb::Name_t(L""), 32};
  jnl::Journal_t undo, redo;
  AllFilter_t filter;
  NoSelection_t selection;
  NoSubselection_t subselection;
  NoActiveData_t active;
  // The journal is detached again in the destructor because members die in reverse order: undo
  // goes before db, which would be left with a pointer to it.
  Document_t() { db.SetJournal(&undo); }
  ~Document_t() override { db.SetJournal(nullptr); }
  const vdb::Database_t& GetDatabase() const override { return db; }
  const vdb::FilterIntf_t& GetFilter() const override { return filter; }
  const vdb::SelectionIntf_t& GetSelection() const override { return selection; }
  const map::SubselectionIntf_t& GetSubselection() const override { return subselection; }
  const vdb::ActiveData_t& GetActiveData() const override { return active; }
  void Undo() {
    // While redo is the current journal, the changes made by replaying are recorded there. If undo
    // stayed in place, the replay would write into the journal it is reading from.
    db.SetJournal(&redo);
    db.Replay(undo);
    db.SetJournal(&undo);
  }
  // Reduced to region numbers in a set, so tests compare the selection without regard to the order
  // of insertion.
  std::set<std::uint32_t> MapSet() const {
    std::set<std::uint32_t> ids;
    for (const vdb::Map_t& m : db.GetMaps()) ids.insert(m.regionId);
    return ids;
  }
};

// Supplies what the selector window leaves to its owner, the database, the data to draw and the
// tile names, and counts finished transactions. The document is held by reference and must outlive
// the window.
class Selector_t : public map::SelectorWindow_t {
 public:
  // Without map layers the window draws only the tiles' outlines and the
  // user's data, as the program's window does until its tile queue runs.
  Selector_t(wxWindow* parent, const mpl::MapFactory_t& factory, Document_t& doc, bool mapLayers)
      : SelectorWindow_t(parent, factory, nullptr, false, wxID_ANY,
                         mapLayers ? LayerMaker_t() : LayerMaker_t([](map::AfxDisplay_t&) {})),
        m_doc(doc) {}
  vdb::Database_t& GetDatabase() override { return m_doc.db; }
  const map::VdbRenderDatasetIntf_t& GetRenderDataset() override { return m_doc; }
  std::wstring GetRegionText(std::uint32_t regionId) override { return L"Tile " + std::to_wstring(regionId); }
  // Counts first and then lets the window react as usual, so the counting changes nothing the
  // tests look at.
  void OnTransactionComplete(unsigned changeFlags) override {
    ++transactions;
    SelectorWindow_t::OnTransactionComplete(changeFlags);
  }
  int transactions = 0;

 private:
  Document_t& m_doc;
};

using Set_t = std::set<std::uint32_t>;

// Each test gets an installed product, a shown window with its map tool current, and a finished
// first drawing. Derived fixtures change the tiles through Details and the map picture through
// MapLayers. The document is a member and the windows are raw pointers, so TearDown has to undo
// the links between them by hand.
class SelectorWindow : public maptest::MapCacheProducts {
 protected:
  // Tile 4 is on the disk but not in the product's region directory.
  static constexpr std::uint32_t kUnlisted = 4;
  static constexpr std::uint32_t kFlagged = 0x00090002;

  void SetUp() override {
    MapCacheProducts::SetUp();
    const std::vector<maptest::DetailSpec_t> details = Details();
    InstallMaps(details);
    const std::filesystem::path maps = Dir() / "maps";
    prodkit::ProductFile topo = Product(kTopo, 0, maps, (maps / "basemap.img").string());
    for (const maptest::DetailSpec_t& d : details) {
      // Tile 4 has its map installed but gets no entry here. It is drawn like the others and still
      // cannot be selected.
      if (d.id == kUnlisted) continue;
      prodkit::Region r;
      r.id = d.id;
      r.name = "Tile " + std::to_string(d.id);
      r.productId = kTopo;
      topo.regions.push_back(r);
    }
    // The same tiles in a product that offers no tile selection.
    prodkit::ProductFile flagged = Product(kFlagged, 0, maps, (maps / "basemap.img").string());
    flagged.product.selectorFlag = true;
    flagged.regions = topo.regions;
    // The copied regions carry the first product's number and have to be moved over to this one.
    for (prodkit::Region& r : flagged.regions) r.productId = kFlagged;
    Install({topo, flagged});
    tdb::Registry_t::Instance().SaveView(kTopo, geo::Position_t(), 0.0, 0.0);
    m_frame = new wxFrame(nullptr, wxID_ANY, "selector");
    // The frame is the window's parent and destroys it, so the window is not deleted separately.
    m_window = new Selector_t(m_frame, Factory(), m_doc, MapLayers());
    m_window->CreateLayers();
    // From here on a finished transaction reaches the window, which is how an undo made on the
    // document gets the marks redrawn.
    m_doc.db.GetBroadcaster().Attach(m_window);
    m_frame->Show();
    m_frame->SetClientSize(kWindowWidth, kWindowHeight);
    m_window->SetSize(0, 0, kWindowWidth, kWindowHeight);
    // Lets the pending size and show events arrive before the product and zoom are set, so they
    // act on a window of the final size.
    Settle();
    m_window->SetProduct(Topo(), L"", L"");
    // Room on the west of tile 1, where no tile lies.
    m_window->ZoomToBox(geo::Box_t(0x11400000, 0x10C00000, 0x0B200000, 0x09E00000));
    m_window->SetTool(&m_window->GetMapTool());
    // Drawn before the test starts, because a window whose map layer is out of date ignores
    // hovering and clicks.
    Paint();
  }
  void TearDown() override {
    // The document outlives the window, so its broadcaster must forget the window before the frame
    // takes it down.
    if (m_window != nullptr) m_doc.db.GetBroadcaster().Detach(m_window);
    if (m_frame != nullptr) m_frame->Destroy();
    m_frame = nullptr;
    m_window = nullptr;
    // Destroying a wxFrame is put off until events are handled. These rounds make it happen before
    // the tile queue and the product files go.
    for (int i = 0; i < 5; ++i) wxYield();
    // The library's map layers started the process-wide tile queue; the
    // program shuts it down before exit, and so does each test.
    if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
    MapCacheProducts::TearDown();
  }
  // Read during SetUp, so a derived fixture has to answer by overriding it and not by setting a
  // member in a test.
  virtual bool MapLayers() { return true; }
  virtual std::vector<maptest::DetailSpec_t> Details() {
    std::vector<maptest::DetailSpec_t> details;
    // Tile k goes into column k, so a tile's number also tells its place from west to east.
    for (std::uint32_t k = 1; k <= 4; ++k) details.push_back(Column(k, k));
    return details;
  }
  static void Settle() {
    // Twenty rounds with a pause of 2 ms leave at least 40 ms for events that come back from the X
    // server with a delay.
    for (int i = 0; i < 20; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
  }
  // The last paint's pixels at the points.
  std::vector<std::uint32_t> ScreenPixels(const std::vector<gdi::Point_t>& points) const {
    // Reads the picture kept from the last paint, so a test has to call Paint after a change
    // before it looks here. The points must lie inside the window, since there is no range check.
    std::vector<std::uint32_t> out;
    const gdi::DibSection_t* screen = m_window->GetScreenImage();
    for (const gdi::Point_t& p : points) out.push_back(screen->GetRow(int(p.y))[int(p.x)]);
    return out;
  }
  // Draws the window now, so that the map layer is up to date.
  void Paint() { ASSERT_TRUE(mapwtest::DrawMapsNow(*m_window)) << "the map was not drawn within the limit"; }
  map::ProjectorIntf_t& Projector() { return m_window->GetProjector(); }
  map::MapTool_t& Tool() { return m_window->GetMapTool(); }
  // The middle of tile k on the screen, and a point across from it.
  gdi::Point_t Middle(std::uint32_t k, float dy = 0) {
    // A tile is 0x400000 wide and the first starts at 0x0A000000. For k = 2 that gives 0x0A000000
    // + 0x400000 + 0x200000 = 0x0A600000. The offset dy is in screen pixels and is added after the
    // projection.
    gdi::Point_t p = Projector().MapToScreen(geo::Position_t(kMidLat, 0x0A000000 + std::int32_t(k - 1) * 0x400000 + 0x200000));
    p.y += dy;
    return p;
  }
  static gdi::Point_t Offset(const gdi::Point_t& p, float dx, float dy) { return gdi::Point_t{p.x + dx, p.y + dy}; }
  // Between the view's west edge at 0x09E00000 and tile 1's at 0x0A000000, so it is on the map but
  // on no tile.
  gdi::Point_t West() { return Projector().MapToScreen(geo::Position_t(kMidLat, 0x09F00000)); }
  // Builds the event by hand and passes it straight to the handler, so its effect is complete on
  // return and no real pointer is involved. Positions are cut to whole pixels. The left flag is
  // the button's state during the event, which makes it false for a release.
  void Mouse(wxEventType type, const gdi::Point_t& p, bool left, bool ctrl = false) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(int(p.x), int(p.y)));
    e.SetLeftDown(left);
    e.SetControlDown(ctrl);
    e.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(e);
  }
  void Click(const gdi::Point_t& p, bool ctrl = false) {
    // A real pointer arrives before it presses, so the hover state is set up first.
    Mouse(wxEVT_MOTION, p, false, ctrl);
    Mouse(wxEVT_LEFT_DOWN, p, true, ctrl);
    Mouse(wxEVT_LEFT_UP, p, false, ctrl);
  }
  void Drag(const gdi::Point_t& from, const gdi::Point_t& to, bool ctrl = false) {
    Mouse(wxEVT_MOTION, from, false, ctrl);
    Mouse(wxEVT_LEFT_DOWN, from, true, ctrl);
    // A stop halfway makes the band grow in two steps, as it would under a hand, instead of
    // jumping to its final size.
    Mouse(wxEVT_MOTION, gdi::Point_t{(from.x + to.x) / 2, (from.y + to.y) / 2}, true, ctrl);
    Mouse(wxEVT_MOTION, to, true, ctrl);
    Mouse(wxEVT_LEFT_UP, to, false, ctrl);
  }
  // The map set made ids, with nothing to undo.
  void SetMapSet(const Set_t& ids) {
    // Copied because erasing changes the collection that the loop would be walking through.
    const std::vector<vdb::Map_t> old(m_doc.db.GetMaps().begin(), m_doc.db.GetMaps().end());
    for (const vdb::Map_t& m : old) m_doc.db.EraseMap(m);
    for (std::uint32_t id : ids) m_doc.db.InsertMap(m_window->MakeMapEntry(id));
    m_doc.db.EndTransaction();
    // The preparation must not be undoable, or a test's undo could not be told from one that takes
    // the starting set apart.
    m_doc.undo.DropAll();
  }
  // True while the window still holds drawn maps. Lookups then use the screen regions of those
  // maps, and otherwise the index.
  bool CacheMode() { return !m_window->GetDisplay().GetScreenMapCache()->IsMapCacheEmpty(); }

  Document_t m_doc;
  wxFrame* m_frame = nullptr;
  Selector_t* m_window = nullptr;
};

TEST_F(SelectorWindow, TheTilesLieSideBySideAcrossTheWindow) {
  // What the other tests stand on: four tiles across the view, each wide
  // enough to click into and to drag across, and room west of them.
  for (std::uint32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(Middle(k).x, 0);
    EXPECT_LT(Middle(k).x, kWindowWidth);
    // Exactly one tile is found, so neighbours neither overlap nor both claim the point.
    EXPECT_EQ(m_window->RegionsAtPoint(Middle(k).x, Middle(k).y), Set_t{k});
    // More than 40 pixels apart leaves room for the drags of up to 10 pixels that must stay within
    // one tile.
    if (k > 1) { EXPECT_GT(Middle(k).x - Middle(k - 1).x, 40); }
  }
  EXPECT_GT(West().x, 5);
  EXPECT_TRUE(m_window->RegionsAtPoint(West().x, West().y).empty());
}

TEST_F(SelectorWindow, AClickTogglesATileAndEachClickIsOneUndoableStep) {
  // The same click selects and then deselects, so the two undo steps below go back through {2} to
  // the empty set.
  Click(Middle(2));
  EXPECT_EQ(m_doc.MapSet(), Set_t{2});
  EXPECT_TRUE(m_window->IsRegionSelected(2));
  Click(Middle(2));
  EXPECT_EQ(m_doc.MapSet(), Set_t{});
  EXPECT_FALSE(m_window->IsRegionSelected(2));
  m_doc.Undo();
  EXPECT_EQ(m_doc.MapSet(), Set_t{2});
  m_doc.Undo();
  EXPECT_EQ(m_doc.MapSet(), Set_t{});
  // Two undos used up the journal. A click that recorded two steps, or an extra empty one, would
  // leave something here.
  EXPECT_TRUE(m_doc.undo.IsEmpty());
}

TEST_F(SelectorWindow, SelectingTilesAlreadySelectedChangesNothingButEndsTheTransaction) {
  SetMapSet({1, 2});
  // Something else of the same transaction is already recorded.
  m_doc.db.InsertMap(m_window->MakeMapEntry(3));
  // The insertion has opened a transaction that is not ended yet. Selecting two tiles that are
  // already in the set adds nothing to it, and it must be closed all the same.
  ASSERT_TRUE(m_doc.undo.HasOpenTransaction());
  m_window->SelectRegions({1, 2});
  EXPECT_FALSE(m_doc.undo.HasOpenTransaction());
  EXPECT_EQ(m_doc.MapSet(), (Set_t{1, 2, 3}));
  m_doc.db.EraseMap(m_window->MakeMapEntry(3));
  ASSERT_TRUE(m_doc.undo.HasOpenTransaction());
  // The same rule for an empty request: there is nothing to deselect, but the open transaction
  // with the erased tile 3 is ended.
  m_window->DeselectRegions({});
  EXPECT_FALSE(m_doc.undo.HasOpenTransaction());
  EXPECT_EQ(m_doc.MapSet(), (Set_t{1, 2}));
}

TEST_F(SelectorWindow, AShortDragIsAClickALongerOneSelectsOrWithCtrlDeselectsTheTilesItTouches) {
  struct Case_t {
    const char* what;
    std::uint32_t from, to;
    float dx, dy;
    bool ctrl;
    Set_t before, after;
  };
  // The limit is 10 pixels on both axes, so (8, 8) and (10, -10) are clicks and toggle the tile.
  // The drags between tiles are longer and work on the touched tiles as a group: a drag over {2,
  // 3} from tile 1 to 2 adds tile 1 and leaves 3 alone. Ctrl turns a drag into deselection but
  // makes no difference to a click.
  const Case_t cases[] = {
      {"a drag of 8 px is a click", 2, 2, 8, 8, false, {}, {2}},
      {"a drag of 10 px is still a click", 2, 2, 10, -10, false, {1}, {1, 2}},
      {"a click with Ctrl on a selected tile toggles it too", 2, 2, 0, 0, true, {2}, {}},
      {"a longer drag selects every tile touched", 1, 3, 0, 30, false, {}, {1, 2, 3}},
      {"selected tiles stay selected", 1, 2, 0, 30, false, {2, 3}, {1, 2, 3}},
      {"with Ctrl it deselects them", 1, 2, 0, 30, true, {1, 2, 3}, {3}},
      {"a tile missing from the directory is passed over", 3, 4, 0, 30, false, {}, {3}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    SetMapSet(c.before);
    Drag(Middle(c.from), Offset(Middle(c.to), c.dx, c.dy), c.ctrl);
    EXPECT_EQ(m_doc.MapSet(), c.after);
    EXPECT_FALSE(Tool().HasBand());
    // A step to undo exists only where the set changed. Going back to the starting set in one call
    // shows that a drag over several tiles is a single step.
    if (c.before != c.after) {
      // One step takes it all back.
      m_doc.Undo();
      EXPECT_EQ(m_doc.MapSet(), c.before);
    }
  }
}

TEST_F(SelectorWindow, TheOutlinesFollowTheBand) {
  const gdi::Point_t start = Middle(1);
  Mouse(wxEVT_MOTION, start, false);
  Mouse(wxEVT_LEFT_DOWN, start, true);
  // The 20 pixels across give the band some height, and the distance to tile 2 takes it well past
  // a click.
  Mouse(wxEVT_MOTION, Middle(2, 20), true);
  EXPECT_EQ(Tool().GetHighlight(), (Set_t{1, 2}));
  // The status text names one hovered tile. A band may cover several, so it stays empty.
  EXPECT_TRUE(Tool().GetStatusText().empty());
  // More tiles: only the new one is drawn, nothing erased.
  unsigned erases = m_window->GetOutlineEraseCount(), draws = m_window->GetOutlineDrawCount();
  Mouse(wxEVT_MOTION, Middle(3, 20), true);
  EXPECT_EQ(Tool().GetHighlight(), (Set_t{1, 2, 3}));
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases);
  // The count goes up by one for the added tile. Drawing the whole set again would show as a
  // larger number.
  EXPECT_EQ(m_window->GetOutlineDrawCount(), draws + 1);
  // Fewer: all erased, the rest drawn again.
  erases = m_window->GetOutlineEraseCount();
  Mouse(wxEVT_MOTION, Middle(2, 20), true);
  EXPECT_EQ(Tool().GetHighlight(), (Set_t{1, 2}));
  // One erase covers the whole set. Outlines share borders, so taking away tile 3 alone could
  // damage the edge it has in common with tile 2.
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases + 1);
  Mouse(wxEVT_LEFT_UP, Middle(2, 20), false);
  EXPECT_EQ(m_doc.MapSet(), (Set_t{1, 2}));
}

TEST_F(SelectorWindow, HoveringOutlinesOneTileAndNamesItOverNoTileItClearsBoth) {
  Mouse(wxEVT_MOTION, Middle(2), false);
  EXPECT_EQ(Tool().GetHighlight(), Set_t{2});
  EXPECT_EQ(Tool().GetStatusText(), L"Tile 2");
  // Moving straight from one tile to the next must replace both the outline and the name, without
  // passing over empty map.
  Mouse(wxEVT_MOTION, Middle(3), false);
  EXPECT_EQ(Tool().GetHighlight(), Set_t{3});
  EXPECT_EQ(Tool().GetStatusText(), L"Tile 3");
  const unsigned erases = m_window->GetOutlineEraseCount();
  Mouse(wxEVT_MOTION, West(), false);
  EXPECT_TRUE(Tool().GetHighlight().empty());
  EXPECT_TRUE(Tool().GetStatusText().empty());
  // Clearing costs a single erase, for the outline of tile 3.
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases + 1);
  // A tile that cannot be selected is not outlined.
  Mouse(wxEVT_MOTION, Middle(kUnlisted), false);
  EXPECT_TRUE(Tool().GetHighlight().empty());
  EXPECT_TRUE(Tool().GetStatusText().empty());
}

TEST_F(SelectorWindow, WhileTheMapLayerAwaitsARedrawHoverChangesNothingAndAClickSelectsNothing) {
  Mouse(wxEVT_MOTION, Middle(1), false);
  ASSERT_EQ(Tool().GetHighlight(), Set_t{1});
  // Marks the layer as out of date without drawing it. Nothing below calls Paint, so the window
  // stays in that state to the end.
  m_window->InvalidateMapLayer();
  ASSERT_TRUE(m_window->IsMapLayerStale());
  Mouse(wxEVT_MOTION, Middle(2), false);
  // Tile 1 stays outlined although the pointer is over tile 2: what is under the pointer cannot be
  // told from a picture that is about to change.
  EXPECT_EQ(Tool().GetHighlight(), Set_t{1});
  EXPECT_EQ(Tool().GetStatusText(), L"Tile 1");
  Click(Middle(2));
  EXPECT_TRUE(m_doc.MapSet().empty());
  EXPECT_TRUE(m_doc.undo.IsEmpty());
  Drag(Middle(1), Middle(3, 30));
  EXPECT_TRUE(m_doc.MapSet().empty());
  // A refused drag must still give up its band, or the tool would go on as if the button were
  // down.
  EXPECT_FALSE(Tool().HasBand());
}

TEST_F(SelectorWindow, ErasingOutlinesWhileARedrawIsPendingRedrawsNothing) {
  unsigned erases = m_window->GetOutlineEraseCount();
  // With the layer up to date the same call does redraw, so the unchanged count further down is
  // due to the pending redraw and not to the tiles.
  m_window->EraseRegionOutlines({1, 2});
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases + 1);
  m_window->InvalidateMapLayer();
  erases = m_window->GetOutlineEraseCount();
  m_window->EraseRegionOutlines({1, 2});
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases);
}

TEST_F(SelectorWindow, OnlyUserDataChangesRedrawTheUserLayer) {
  struct Case_t {
    unsigned flags;
    bool redraw;
  };
  // Maps are in the first group because the marks on selected tiles are part of the user layer. A
  // change of zero flags stands for a transaction that ended without altering anything.
  const Case_t cases[] = {
      {vdb::kWaypointsChanged, true}, {vdb::kRoutesChanged, true},  {vdb::kTracksChanged, true},
      {vdb::kMapsChanged, true},      {vdb::kKmlOverlaysChanged, false}, {vdb::kVolumeLabelChanged, false},
      {vdb::kRoute0Changed, false},   {0, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.flags);
    // Each case needs a clean layer to start from, since the previous one may have left it dirty.
    Paint();
    const map::Canvas_t& canvas = m_window->GetDisplay().GetCanvas();
    ASSERT_FALSE(canvas.IsUserLayerDirty());
    // Called directly with chosen flags, which spares the test from making a real change of each
    // kind.
    m_window->OnTransactionComplete(c.flags);
    EXPECT_EQ(canvas.IsUserLayerDirty(), c.redraw);
  }
}

TEST_F(SelectorWindow, TileBoundariesShowOnlyWhileTheWindowsOwnMapToolIsCurrent) {
  EXPECT_TRUE(m_window->ShowBoundaries());
  // Another tool of the same class on the same window. The boundaries must go, so the window has
  // to compare the tool itself and not its type.
  map::MapTool_t other(*m_window, nullptr);
  m_window->SetTool(&other);
  EXPECT_FALSE(m_window->ShowBoundaries());
  m_window->SetTool(nullptr);
  EXPECT_FALSE(m_window->ShowBoundaries());
  // The window's own tool is put back before the local one goes out of scope, so no pointer to a
  // dead tool remains.
  m_window->SetTool(&Tool());
  EXPECT_TRUE(m_window->ShowBoundaries());
}

TEST_F(SelectorWindow, AWindowWithoutAProductYetShowsNoBoundariesAndTakesItsFirstProduct) {
  // Uses a private map factory of its own, so no product is set on it at first. It is not attached
  // to the broadcaster, so there is nothing to detach later.
  auto* fresh = new Selector_t(m_frame, mpl::MapFactory_t::CreatePrivate(), m_doc, true);
  fresh->CreateLayers();
  fresh->SetTool(&fresh->GetMapTool());
  EXPECT_FALSE(fresh->ShowBoundaries());
  // The first product has no predecessor to save or compare with, and that must not throw.
  EXPECT_NO_THROW(fresh->SetProduct(Topo(), L"", L""));
  EXPECT_TRUE(fresh->ShowBoundaries());
  // The tool is taken off before the window is destroyed.
  fresh->SetTool(nullptr);
  fresh->Destroy();
}

TEST_F(SelectorWindow, APointOutsideTheWindowFindsNoTile) {
  const gdi::Point_t inside = Middle(2);
  // One point 3 pixels beyond each side, with the other coordinate kept level with tile 2, so the
  // window's edge is the sole reason for finding nothing.
  const gdi::Point_t outside[] = {{-3, inside.y}, {float(kWindowWidth) + 3, inside.y}, {inside.x, -3},
                                  {inside.x, float(kWindowHeight) + 3}};
  for (const gdi::Point_t& p : outside) {
    SCOPED_TRACE(p.x + p.y);
    EXPECT_TRUE(m_window->RegionsAtPoint(p.x, p.y).empty());
    EXPECT_FALSE(m_window->RegionAt(p.x, p.y).IsSet());
  }
}

TEST_F(SelectorWindow, AClosedBasemapFindsNoTile) {
  // Closed after the drawing, so tiles are still on the screen. The lookups must notice the
  // basemap and not answer from the picture.
  Factory().GetBaseMap().Close();
  EXPECT_FALSE(m_window->RegionAt(Middle(2).x, Middle(2).y).IsSet());
  EXPECT_TRUE(m_window->RegionsAtPoint(Middle(2).x, Middle(2).y).empty());
  EXPECT_TRUE(m_window->RegionsInRect(0, 0, kWindowWidth, kWindowHeight).empty());
  EXPECT_FALSE(m_window->IsSelectableRegion(2));
}

TEST_F(SelectorWindow, AProductWithoutTileSelectionFindsNoTileAndShowsNoBoundaries) {
  m_window->SetProduct(Find(kFlagged), L"", L"");
  // Drawn again, because with an outdated layer the click would select nothing for a different
  // reason.
  Paint();
  EXPECT_FALSE(m_window->ShowBoundaries());
  EXPECT_FALSE(m_window->RegionAt(Middle(2).x, Middle(2).y).IsSet());
  EXPECT_TRUE(m_window->RegionsInRect(0, 0, kWindowWidth, kWindowHeight).empty());
  Click(Middle(2));
  EXPECT_TRUE(m_doc.MapSet().empty());
}

TEST_F(SelectorWindow, ATileMissingFromTheRegionDirectoryCannotBeSelected) {
  EXPECT_FALSE(m_window->IsSelectableRegion(kUnlisted));
  EXPECT_TRUE(m_window->IsSelectableRegion(3));
  // Tries the tile by click and by direct request, since the two reach the map set by different
  // routes and both must refuse it.
  Click(Middle(kUnlisted));
  m_window->SelectRegions({kUnlisted});
  EXPECT_TRUE(m_doc.MapSet().empty());
  m_window->DeselectRegions({kUnlisted});
  EXPECT_TRUE(m_doc.MapSet().empty());
}

TEST_F(SelectorWindow, ATileNotAmongTheMapsInViewIsPassedOver) {
  constexpr std::uint32_t kNowhere = 77;
  const unsigned erases = m_window->GetOutlineEraseCount();
  m_window->DrawRegionOutlines({kNowhere});
  m_window->EraseRegionOutlines({kNowhere});
  // The number belongs to no map in view, so there is no outline to draw or erase and the count
  // stays.
  EXPECT_EQ(m_window->GetOutlineEraseCount(), erases);
}

TEST_F(SelectorWindow, ADraggedSelectionIsMarkedOnTheMapAndOneUndoTakesItAllBack) {
  // The points lie 40 pixels below the tiles' middles while the drag ends 30 below, so the band
  // does not run over the pixels being compared. Tile 4 and the empty map in the west serve as
  // controls.
  const std::vector<gdi::Point_t> points = {Middle(1, 40), Middle(2, 40), Middle(3, 40), Middle(kUnlisted, 40), West()};
  const auto pixels = [&] { return ScreenPixels(points); };
  // A fresh drawing gives the reference picture, free of anything a hover may have left on the
  // screen.
  m_window->InvalidateMapLayer();
  Paint();
  const std::vector<std::uint32_t> before = pixels();
  Drag(Middle(1), Middle(3, 30));
  ASSERT_EQ(m_doc.MapSet(), (Set_t{1, 2, 3}));
  Paint();
  const std::vector<std::uint32_t> selected = pixels();
  // Indices 0 to 2 are the selected tiles. Indices 3 and 4, the unlisted tile and the empty map,
  // must look as before.
  for (int i = 0; i < 3; ++i) EXPECT_NE(selected[i], before[i]) << i;
  EXPECT_EQ(selected[3], before[3]);
  EXPECT_EQ(selected[4], before[4]);
  const int transactions = m_window->transactions;
  m_doc.Undo();
  EXPECT_TRUE(m_doc.MapSet().empty());
  // Three tiles come back out in one transaction, so the window is told once and not once per
  // tile.
  EXPECT_EQ(m_window->transactions, transactions + 1);
  EXPECT_TRUE(m_window->GetDisplay().GetCanvas().IsUserLayerDirty());
  // The marks go from the screen with the selection.
  Paint();
  EXPECT_EQ(pixels(), before);
}

TEST_F(SelectorWindow, ABandWhollyOutsideTheMapSelectsNothingAndLeavesNoBand) {
  // The north pole in the middle: the window's top half lies above the map.
  m_window->SetZoomLevel(3);
  m_window->GetScale().SetCenter(geo::Position_t(geo::kMaxLatitude, 0x0A000000));
  Paint();
  const mat::RectF_t world = Projector().GetWorldRegion()->GetBounds();
  // The map begins more than 40 pixels down, so a band from y = 5 to 5 above the map is at least
  // 30 high. It is therefore too large to be a click and still misses the map.
  ASSERT_GT(world.y, 40.0f);
  const gdi::Point_t from{world.x + 10, 5}, to{world.x + world.width - 10, world.y - 5};
  ASSERT_GT(to.x - from.x, 40.0f);
  Mouse(wxEVT_MOTION, from, false);
  Mouse(wxEVT_LEFT_DOWN, from, true);
  Mouse(wxEVT_MOTION, to, true);
  // Already during the drag no tile may be outlined, not just after the release.
  EXPECT_TRUE(Tool().GetHighlight().empty());
  Mouse(wxEVT_LEFT_UP, to, false);
  EXPECT_FALSE(Tool().HasBand());
  EXPECT_TRUE(m_doc.MapSet().empty());
  EXPECT_TRUE(m_doc.undo.IsEmpty());
  // Not even an empty transaction is ended when the band lies off the map.
  EXPECT_EQ(m_window->transactions, 0);
}

TEST_F(SelectorWindow, AZeroSizedBandFindsTheTileUnderIt) {
  // The rule is tested against the drawn maps' screen regions, so the window must be in that mode.
  ASSERT_TRUE(CacheMode());
  const gdi::Point_t p = Middle(2);
  // A rectangle without area would have no intersection with a tile's region, so it has to be
  // treated as a point. With height 20 and no width it is a line, which needs the same care.
  EXPECT_EQ(m_window->RegionsInRect(p.x, p.y, 0, 0), Set_t{2});
  EXPECT_EQ(m_window->RegionsInRect(p.x, p.y, 0, 20), Set_t{2});
}

// The window with no map picture under the user's data: what the canvas
// leaves clear shows the paper.
class SelectorWindowWithoutMapLayers : public SelectorWindow {
 protected:
  // With the map picture gone, a mark that is not cleared has nothing drawn over it and stays
  // visible.
  bool MapLayers() override { return false; }
};

TEST_F(SelectorWindowWithoutMapLayers, AfterUndoTheMarksLeaveTheScreenPicture) {
  const std::vector<gdi::Point_t> points = {Middle(1, 40), Middle(2, 40), West()};
  const auto pixels = [&] { return ScreenPixels(points); };
  m_window->InvalidateMapLayer();
  Paint();
  const std::vector<std::uint32_t> before = pixels();
  // The band ends 30 pixels below the middles, clear of the compared points at 40.
  Drag(Middle(1), Middle(2, 30));
  ASSERT_EQ(m_doc.MapSet(), (Set_t{1, 2}));
  Paint();
  const std::vector<std::uint32_t> selected = pixels();
  EXPECT_NE(selected[0], before[0]);
  EXPECT_NE(selected[1], before[1]);
  m_doc.Undo();
  ASSERT_TRUE(m_doc.MapSet().empty());
  Paint();
  // Compared with the picture from before the drag, so marks left behind would show as different
  // pixels.
  EXPECT_EQ(pixels(), before);
}

// Tile 1 wide; tile 2 narrower and lower, over the east end of tile 1 and
// out beyond it.
class OverlappingTiles : public SelectorWindow {
 protected:
  std::vector<maptest::DetailSpec_t> Details() override {
    // Both start from column 1 and differ in number. The edges are then moved so that they share
    // the strip from 0x0AC00000 to 0x0B000000.
    maptest::DetailSpec_t wide = Column(1, 1), over = Column(2, 1);
    wide.east = 0x0B000000;
    over.west = 0x0AC00000;
    over.east = 0x0B400000;
    over.north = 0x11800000;
    over.south = 0x10800000;
    return {wide, over};
  }
  gdi::Point_t At(std::int32_t lon, std::int32_t lat = kMidLat) {
    return Projector().MapToScreen(geo::Position_t(lat, lon));
  }
};

TEST_F(OverlappingTiles, WhereTilesOverlapTheTileWithTheNearestBorderIsTheOne) {
  struct Case_t {
    const char* what;
    std::int32_t lon, lat;
    std::uint32_t expected;
  };
  // In the shared strip the distances decide. At 0x0AF00000 the wide tile's east border is
  // 0x100000 away and the other's west border 0x300000, so tile 1 wins, and at 0x0AD00000 it is
  // the reverse. In the third case both of those are 0x200000 away, but tile 2's north border is
  // just 0x100000 off. The last two points lie on one tile, where no choice is needed.
  const Case_t cases[] = {
      {"near the wide tile's east border", 0x0AF00000, kMidLat, 1},
      {"near the other tile's west border", 0x0AD00000, kMidLat, 2},
      {"near the other tile's north border", 0x0AE00000, 0x11700000, 2},
      {"only the wide tile", 0x0A400000, kMidLat, 1},
      {"only the other tile", 0x0B200000, kMidLat, 2},
  };
  // Both ways of looking up must agree, or a click would change its meaning when the cache is
  // emptied.
  for (int round = 0; round < 2; ++round) {
    // The first round asks the drawn maps' screen regions, the second,
    // with the maps dropped, the index.
    SCOPED_TRACE(round);
    // Done in the second round, after the first has used the maps. They are not drawn again, so
    // the lookups stay with the index.
    if (round == 1) m_window->GetMapCache()->Clear();
    ASSERT_EQ(CacheMode(), round == 0);
    for (const Case_t& c : cases) {
      SCOPED_TRACE(c.what);
      const gdi::Point_t p = At(c.lon, c.lat);
      const glo::Optional_t<std::uint32_t> found = m_window->RegionAt(p.x, p.y);
      ASSERT_TRUE(found.IsSet());
      EXPECT_EQ(found.Get(), c.expected);
    }
  }
}

// The distance rule alone, over outlines that are not rectangles. Units
// of 0x10000 map units (about 600 m) near the equator.
TEST(SelectorWindowNearestBorder, OnlyBordersWhoseNearestPointLiesWithinAnEdgeCount) {
  using Ring_t = std::vector<geo::Position_t>;
  // Takes latitude first and longitude second, so (5, 8) is 5 north and 8 east.
  const auto at = [](double lat, double lon) {
    return geo::Position_t(std::int32_t(lat * 0x10000), std::int32_t(lon * 0x10000));
  };
  // The corners are listed once each, without repeating the first at the end.
  const Ring_t square = {at(0, 0), at(10, 0), at(10, 10), at(0, 10)};
  const Ring_t overEastEnd = {at(2, 7), at(8, 7), at(8, 20), at(2, 20)};
  // Its first edge runs 0.1 east of (5, 5) but ends north of it; the
  // others' nearest points to (5, 5) lie beyond their ends too.
  const Ring_t wedge = {at(6, 5.1), at(9, 5.1), at(9, 9)};
  struct Case_t {
    const char* what;
    std::vector<std::pair<std::uint32_t, const Ring_t*>> candidates;
    geo::Position_t point;
    glo::Optional_t<std::uint32_t> expected;
  };
  // An edge counts if the foot of the perpendicular from the point falls on it. At (5, 8) the west
  // border at 7 is 1 away and the square's east border at 10 is 2 away, so tile 2 wins. At (5,
  // 9.5) it is 2.5 against 0.5. The wedge's edge at 5.1 covers latitudes 6 to 9 and misses
  // latitude 5, so its distance of 0.1 is ignored and the square wins with 5. In the tie both
  // squares are 4 away, and the first one listed stays.
  const Case_t cases[] = {
      {"the other tile's west border is nearer", {{1, &square}, {2, &overEastEnd}}, at(5, 8), 2u},
      {"the square's east border is nearer", {{1, &square}, {2, &overEastEnd}}, at(5, 9.5), 1u},
      {"a border passing close beyond an edge's end does not count", {{1, &square}, {2, &wedge}}, at(5, 5), 1u},
      {"the same with the wedge first", {{2, &wedge}, {1, &square}}, at(5, 5), 1u},
      {"no border counts: nothing", {{2, &wedge}}, at(5, 5), {}},
      {"a tie keeps the earlier tile", {{3, &square}, {7, &square}}, at(4, 5), 3u},
      {"no tile", {}, at(5, 5), {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<map::SelectorWindow_t::BorderCandidate_t> candidates;
    // The candidates point to the rings above and do not own them, so the rings must live through
    // the call.
    for (const auto& [id, ring] : c.candidates) candidates.push_back({id, ring});
    const glo::Optional_t<std::uint32_t> found = map::SelectorWindow_t::NearestBorder(candidates, c.point);
    // Compares whether there is a result before comparing its value, since reading an empty
    // optional below would be an error of its own.
    ASSERT_EQ(found.IsSet(), c.expected.IsSet());
    if (found.IsSet()) { EXPECT_EQ(found.Get(), c.expected.Get()); }
  }
}

}  // namespace
