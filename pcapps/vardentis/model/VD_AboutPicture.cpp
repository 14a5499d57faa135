/*
 * Turns the build's metadata into positioned texts first and paints them second: PaintAbout clears
 * the surface, draws the picture, sets font and brush, then draws whatever GetAboutTexts returns
 * for that picture's height. The shorter overload supplies the application's own metadata.
 */
#include "VD_AboutPicture.h"

#include "gdi/pc/GDI_LogFont.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
// 9 points on the 96-dpi surface the picture is painted on.
constexpr std::int32_t kNinePointHeight = -12;
}  // namespace

std::vector<AboutText_t> GetAboutTexts(const win::AppMetaData_t& meta, int pictureHeight) {
  std::vector<AboutText_t> texts;
  texts.push_back({win::ResourceString_t(4138, "About", __LINE__).Format(meta.GetVersionText(), "About", __LINE__),
                   47, 240});
  // The lower lines have fixed offsets from the picture's height, so a missing revision or stamp
  // leaves its row blank and moves nothing: a height of 300 puts them at 338, 358 and 378.
  if (const auto revision = meta.GetRevisionText(); revision.IsSet()) {
    texts.push_back({L"Rev: " + revision.Get(), 22, pictureHeight + 38});
  }
  if (const auto stamp = meta.GetBuildStamp(); stamp.IsSet()) {
    const auto origin = meta.GetBuildAccountText();
    texts.push_back({stamp.Get() + (origin.IsSet() ? origin.Get() : std::wstring()), 22, pictureHeight + 58});
  }
  texts.push_back({meta.GetLegalCopyright(), 22, pictureHeight + 78});
  return texts;
}

void PaintAbout(gdi::RenderIntf_t& renderer, const gdi::DibSection_t& picture, const win::AppMetaData_t& meta) {
  renderer.Clear(gdi::Color_t(kWhite));
  renderer.DrawImage(gdi::Point_t(0, 0), picture);
  LOGFONTW font = gdi::GetDefaultFont();
  // A negative lfHeight asks for character height, not cell height: 9 * 96 / 72 = 12 pixels.
  font.lfHeight = kNinePointHeight;
  font.lfWeight = gdi::kFontWeightBold;
  renderer.SetFont(font);
  renderer.SetSolidBrush(gdi::Color_t(kBlack));
  for (const AboutText_t& line : GetAboutTexts(meta, picture.GetHeight())) {
    renderer.DrawText(gdi::Point_t(static_cast<float>(line.x), static_cast<float>(line.y)), line.text, false);
  }
}

void PaintAbout(gdi::RenderIntf_t& renderer, const gdi::DibSection_t& picture) {
  PaintAbout(renderer, picture, win::GetAppMetaData());
}

}  // namespace vd
