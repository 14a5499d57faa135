#pragma once
// Test support of the plotting library: a metric converter of known
// threshold and decimal limit, series made from plain values, and a cairo
// renderer that also records the calls the plots make.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "mat/MAT_UnitConverter.h"
#include "plt/PLT_LinearXScale.h"
#include "plt/PLT_Projector.h"
#include "plt/PLT_Selector.h"
#include "plt/PLT_Series.h"

namespace plttest {

// Metres and kilometres: the large unit from 1000 m on.
inline std::unique_ptr<mat::UnitConverter_t> MakeMetricConverter(int decimalLimit = 100) {
  return std::make_unique<mat::UnitConverter_t>(L"m", L"km", "m", "km", mat::ConversionFunctor_t(1.0, 1000.0), 1000.0,
                                                decimalLimit);
}

inline std::vector<plt::ConverterDataType_t> Elements(const std::vector<double>& values) {
  std::vector<plt::ConverterDataType_t> out;
  for (double v : values) out.emplace_back(v);
  return out;
}

using DataSeries_t = plt::ConverterSeries_t<plt::ConverterDataType_t>;

// Values shown as they are (metres, the small unit).
inline DataSeries_t Metres(const mat::UnitConverterIntf_t& converter, const std::vector<double>& values) {
  return DataSeries_t(Elements(values), &converter, plt::kSmallUnit);
}

// A plot area under scales that show x 0 .. xMax and y 0 .. yMax (ticks
// that end exactly at the data), a curve through the samples and the
// projector over them. The vertical scale gets the interval count of the
// length, when given.
struct Frame_t {
  Frame_t(const gdi::Rect_t& plotArea, double xMax, double yMax, const std::vector<double>& curveX,
          const std::vector<double>& curveY, float verticalLength = 0)
      : metric(MakeMetricConverter()),
        xs(Metres(*metric, {0, xMax})),
        ys(Metres(*metric, {0, yMax})),
        x(Metres(*metric, curveX)),
        y(Metres(*metric, curveY)),
        horizontal({}, &xs),
        vertical({}, &ys),
        area(plotArea),
        functor(&x, &y),
        projector(&horizontal, &vertical, &area, &functor) {
    if (verticalLength > 0) vertical.Resize({verticalLength, 0});
    horizontal.BuildTicks();
    vertical.BuildTicks();
  }
  Frame_t(const Frame_t&) = delete;
  Frame_t& operator=(const Frame_t&) = delete;

  std::unique_ptr<mat::UnitConverter_t> metric;
  DataSeries_t xs, ys, x, y;
  plt::LinearXScale_t horizontal, vertical;
  gdi::Rect_t area;
  plt::LinearInterpFunctor_t functor;
  plt::BasicProjector_t projector;
};

// Keeps the zoom tool's reports in order: "in", "out", "range".
class RecordingListener_t : public plt::ProfileListenerIntf_t {
 public:
  void OnZoomIn() override { events.push_back("in"); }
  void OnZoomOut() override { events.push_back("out"); }
  void OnZoomRange() override { events.push_back("range"); }
  std::vector<std::string> events;
};

struct Call_t {
  Call_t(std::string w, std::vector<gdi::Point_t> p = {}, gdi::Rect_t r = {}, std::uint32_t c1 = 0,
         std::uint32_t c2 = 0, std::wstring t = {})
      : what(std::move(w)), points(std::move(p)), rect(r), colour1(c1), colour2(c2), text(std::move(t)) {}
  std::string what;
  std::vector<gdi::Point_t> points;
  gdi::Rect_t rect;
  std::uint32_t colour1 = 0;
  std::uint32_t colour2 = 0;
  std::wstring text;
};

// Draws like the anti-aliased cairo renderer and keeps a list of the calls.
class RecordingRenderer_t : public gdi::GdiPlusRenderer_t {
 public:
  explicit RecordingRenderer_t(gdi::DibSection_t& image) : gdi::GdiPlusRenderer_t(image) {}

  using gdi::GdiPlusRenderer_t::DrawImage;
  using gdi::GdiPlusRenderer_t::FillPolygon;

  std::vector<Call_t> calls;

  std::vector<Call_t> Of(const std::string& what) const {
    std::vector<Call_t> out;
    for (const Call_t& c : calls)
      if (c.what == what) out.push_back(c);
    return out;
  }
  std::size_t Drawings() const {
    std::size_t n = 0;
    for (const Call_t& c : calls)
      if (c.what.rfind("Set", 0) != 0) ++n;
    return n;
  }

  // The parts one after another on the recorder, so each call is recorded,
  // in the parts' order.
  void DrawApart(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t, gdi::RenderIntf_t&)>& draw) override {
    calls.push_back({"DrawApart", {}});
    gdi::RenderIntf_t::DrawApart(count, threads, draw);
  }
  void DrawLine(const gdi::Point_t& a, const gdi::Point_t& b) override {
    calls.push_back({"DrawLine", {a, b}});
    GdiPlusRenderer_t::DrawLine(a, b);
  }
  void DrawPolyline(const gdi::PointBuffer_t& points) override {
    calls.push_back({"DrawPolyline", points});
    GdiPlusRenderer_t::DrawPolyline(points);
  }
  void FillPolygon(const gdi::PointBuffer_t& points) override {
    calls.push_back({"FillPolygon", points});
    GdiPlusRenderer_t::FillPolygon(points);
  }
  void FillRectangle(const gdi::Rect_t& r) override {
    calls.push_back({"FillRectangle", {}, r});
    GdiPlusRenderer_t::FillRectangle(r);
  }
  void DrawRectangle(const gdi::Rect_t& r) override {
    calls.push_back({"DrawRectangle", {}, r});
    GdiPlusRenderer_t::DrawRectangle(r);
  }
  void DrawRoundRect(const gdi::Rect_t& r, int corner) override {
    calls.push_back({"DrawRoundRect", {}, r});
    GdiPlusRenderer_t::DrawRoundRect(r, corner);
  }
  void SetGradientBrush(const gdi::Rect_t& r, const gdi::Color_t& top, const gdi::Color_t& bottom) override {
    calls.push_back({"SetGradientBrush", {}, r, top.GetValue(), bottom.GetValue()});
    GdiPlusRenderer_t::SetGradientBrush(r, top, bottom);
  }
  void SetSolidPen(const gdi::Color_t& colour, float width) override {
    calls.push_back({"SetSolidPen", {{width, 0}}, {}, colour.GetValue()});
    GdiPlusRenderer_t::SetSolidPen(colour, width);
  }
  void DrawImage(const gdi::Point_t& at, const gdi::DibSection_t& image) override {
    calls.push_back({"DrawImage", {at}});
    GdiPlusRenderer_t::DrawImage(at, image);
  }
  void FillCircle(const gdi::Point_t& centre, int radius) override {
    calls.push_back({"FillCircle", {centre, {float(radius), 0}}});
    GdiPlusRenderer_t::FillCircle(centre, radius);
  }
  void DrawText(const gdi::Point_t& at, const std::wstring& text, bool halo) override {
    calls.push_back({"DrawText", {at}, {}, 0, 0, text});
    GdiPlusRenderer_t::DrawText(at, text, halo);
  }
  bool DrawCallout(const gdi::Point_t& anchor, const std::wstring& text, const gdi::Rect_t& bounds,
                   std::vector<gdi::Rect_t>& occupied, int gap, const gdi::Color_t& top, const gdi::Color_t& bottom,
                   const gdi::Color_t& frame, const gdi::Color_t& textColour, const gdi::FontSpec_t& font,
                   float corner, bool shade) override {
    calls.push_back({"DrawCallout", {anchor, {float(gap), 0}}, bounds, 0, 0, text});
    return GdiPlusRenderer_t::DrawCallout(anchor, text, bounds, occupied, gap, top, bottom, frame, textColour, font,
                                          corner, shade);
  }
};

// The channels of a pixel lie within the tolerance of the colour's.
inline bool Near(std::uint32_t pixel, std::uint32_t colour, int tolerance = 24) {
  for (int shift : {16, 8, 0}) {
    const int a = int((pixel >> shift) & 0xFF), b = int((colour >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

}  // namespace plttest
