#pragma once
// The About picture: the program's picture at the top left of a white area,
// the version written over it and the build lines below it.

#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_RenderIntf.h"
#include "win/WIN_AppMetaData.h"

namespace vd {

struct AboutText_t {
  std::wstring text;
  int x = 0;
  int y = 0;
  bool operator==(const AboutText_t&) const = default;
};

// The texts and where they start (top left), for a picture of that height:
// "Version ..." (4138) at (47, 240); the revision at (22, H + 38) and the
// build stamp with its origin at (22, H + 58) when the build has them; the
// copyright at (22, H + 78).
std::vector<AboutText_t> GetAboutTexts(const win::AppMetaData_t& meta, int pictureHeight);

// Clears to white, draws the picture at (0, 0) and the texts in black, in
// the default interface font at 9 points bold.
void PaintAbout(gdi::RenderIntf_t& renderer, const gdi::DibSection_t& picture, const win::AppMetaData_t& meta);
void PaintAbout(gdi::RenderIntf_t& renderer, const gdi::DibSection_t& picture);

}  // namespace vd
