// A map product replaced under its number, as `vardentis-products add
// --replace` replaces it: the machine store names another product file of
// the same product, and the user's tile cache still holds the tiles drawn
// from the old one. The program started again in the same home shows the
// new product's pictures, not the old tiles.

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "VD_DemoByHand.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "prodkit/ProdKit.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

#ifdef VD_DEMO_DIR
#include "DemoProduct.h"
#endif

namespace {

#ifdef VD_DEMO_DIR

// The grey the demo draws its international borders in.
constexpr std::uint32_t kBorderGrey = 0x808080u;

class MapViewProductChange : public vdapptest::DemoByHand_t {
 protected:
  // The product file registered for the demo's number in the machine
  // store of this test, over what was there, and the directory built anew.
  void Register(const std::filesystem::path& productFile) {
    prodkit::RegisterProduct(m_store, demomap::kProductKey, demomap::kProductName, productFile);
    std::shared_ptr<win::RegStore_t> opened;
    if (win::RegStore_t::Open(m_store.wstring(), true, opened) != 0u) throw std::runtime_error("no machine store");
    win::RegKey_t root = win::RegKey_t::MakeRoot(opened, L"HKEY_LOCAL_MACHINE", false);
    tdb::ProductDir_t::ResetInstance(&root);
  }
  // The pixels of the map window, as the X server shows it, in the borders'
  // grey; -1 when it could not be read.
  int BorderPixels(vd::MapWindow_t& window) {
    const wxImage grab = m_input.GrabClient(window);
    if (!grab.IsOk()) return -1;
    int count = 0;
    for (int y = 0; y < grab.GetHeight(); ++y)
      for (int x = 0; x < grab.GetWidth(); ++x) {
        const std::uint32_t c = (std::uint32_t(grab.GetRed(x, y)) << 16) | (std::uint32_t(grab.GetGreen(x, y)) << 8) |
                                grab.GetBlue(x, y);
        count += c == kBorderGrey ? 1 : 0;
      }
    return count;
  }
  // Starts the program, waits for its first view and counts its border
  // pixels with the pointer off the map.
  int ShowAndCountBorders() {
    std::unique_ptr<vdapptest::PaintCounter_t> counting;
    if (!StartOnTheDemo(counting)) return -1;
    vd::MapWindow_t& window = vd::GetMainFrame().GetMapWindow();
    m_input.MoveTo(window.ClientToScreen(wxPoint(-40, window.GetClientSize().y / 2)));
    vdtest::PumpFor(100);
    const int count = BorderPixels(window);
    counting.reset();
    Stop();
    return count;
  }
  std::filesystem::path m_store = vdtest::MakeTempDir("replacing") / "registry.sqlite";
};

#endif

#ifdef VD_DEMO_DIR
TEST_F(MapViewProductChange, AProductReplacedUnderItsNumberShowsItsNewPicturesNotTheOldTiles) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  Register(vdtest::BinaryPath(VD_DEMO_DIR) / "product.prd");
  const int before = ShowAndCountBorders();
  EXPECT_GT(before, 1000) << "the demo's first view shows its borders";

  // The changed product: the demo without its borders, in a folder of its
  // own, under the demo's number.
  demomap::DemoInput_t input = demomap::ReadDemoInput(VD_GSHHG_DIR);
  for (demomap::GshhgFile_t* borders : {&input.coarseBorders, &input.intermediateBorders})
    for (demomap::Bin_t& bin : borders->bins) bin.segments = 0;
  const std::filesystem::path changed = vdtest::MakeTempDir("changed-demo");
  demomap::WriteDemo(demomap::BuildDemo(input), changed.string());
  Register(changed / "product.prd");
  const int after = ShowAndCountBorders();
  EXPECT_GE(after, 0);
  EXPECT_LT(after, 50) << "the old product's tiles showed its borders";
}
#endif

}  // namespace
