#pragma once
// Test support of the drawing resources: layers that record their sizes, a
// renderer that counts text measures, and a product selection of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "gdi/pc/GDI_LogFont.h"
#include "map/style/MAP_MapFont.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductSelection.h"
#include "win/WIN_RegStore.h"

namespace maptest {

// Makes anti-aliased layers and keeps the size of each one it made.
struct RecordingLayerFactory_t : gdi::LayerFactoryIntf_t {
  std::vector<gdi::Size_t> made;
  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override {
    made.push_back(size);
    return std::make_unique<gdi::Layer_t>(size, 1);
  }
};

// The anti-aliased renderer over an image of its own, counting font
// selections and text measures; every character measures 7 x 11.
class CountingRenderer_t : public agg::Renderer_t {
 public:
  CountingRenderer_t() : agg::Renderer_t(Target()) {}
  int fontsSet = 0;
  std::vector<std::wstring> measured;
  void SetFont(const LOGFONTW& font) override {
    ++fontsSet;
    agg::Renderer_t::SetFont(font);
  }
  gdi::Size_t MeasureText(const std::wstring& text) override {
    measured.push_back(text);
    return {7.0f * float(text.size()), 11.0f};
  }

 private:
  static gdi::DibSection_t& Target() {
    thread_local gdi::DibSection_t image(4, 4);
    return image;
  }
};

// Two installed products, 1 and 2, and a selection over them.
struct Products_t {
  tdb::ProductDir_t dir{std::vector<tdb::Product_t>{tdb::Product_t(1, L"One"), tdb::Product_t(2, L"Two")}};
  tdb::ProductSelection_t selection{dir};
};

// A map font (DejaVu Sans, height -13 at first) under a settings key of its
// own.
struct MapFontStore_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t key;
  std::unique_ptr<map::MapFont_t> mapFont;
  MapFontStore_t() {
    const auto path = vdtest::MakeTempDir("mapfont") / "registry.sqlite";
    win::RegStore_t::Open(path.wstring(), false, store);
    key = win::RegKey_t(win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true),
                        L"Software\\Korvex\\Vardentis\\Settings");
    mapFont = std::make_unique<map::MapFont_t>(key);
    mapFont->Set(Font(-13));
  }
  static LOGFONTW Font(int height) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = gdi::kFontWeightNormal;
    gdi::SetFaceName(font, L"DejaVu Sans");
    return font;
  }
};

}  // namespace maptest
