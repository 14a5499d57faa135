// Draws the program's own pictures: the application icon (resource 103), the
// splash picture (resource 111), the link cursor (resource 7714) and the
// link bar's open-link icons (resources 4135 and 4136, disabled). They are
// plain vector drawings made here, so the program carries no picture taken
// from anywhere else. Run it after changing a drawing and commit the files:
//
//   c++ -std=c++20 tools/artgen/artgen.cpp $(pkg-config --cflags --libs cairo) -o /tmp/artgen
//   /tmp/artgen resources/images

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

void Rgb(cairo_t* cr, int r, int g, int b, double a = 1.0) { cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a); }

// A rounded square tile with a compass needle over three contour lines: the
// icon at 64 x 64 (the window system scales it down for title bars).
void DrawIcon(cairo_t* cr, double size) {
  const double s = size / 64.0;
  cairo_scale(cr, s, s);
  const double r = 12;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 64 - r - 2, r + 2, r, -kPi / 2, 0);
  cairo_arc(cr, 64 - r - 2, 64 - r - 2, r, 0, kPi / 2);
  cairo_arc(cr, r + 2, 64 - r - 2, r, kPi / 2, kPi);
  cairo_arc(cr, r + 2, r + 2, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, 64);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.16, 0.50, 0.42);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.08, 0.30, 0.26);
  cairo_set_source(cr, sea);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sea);
  Rgb(cr, 10, 40, 34);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);

  // contour lines
  cairo_set_line_width(cr, 2.2);
  for (int i = 0; i < 3; ++i) {
    Rgb(cr, 232, 224, 180, 0.55 + 0.15 * i);
    const double y = 22 + i * 11;
    cairo_move_to(cr, 8, y + 6);
    cairo_curve_to(cr, 20, y - 6, 40, y + 12, 56, y - 2);
    cairo_stroke(cr);
  }

  // compass needle: north half red, south half light
  cairo_save(cr);
  cairo_translate(cr, 32, 32);
  cairo_rotate(cr, kPi / 7);
  cairo_move_to(cr, 0, -25);
  cairo_line_to(cr, 7, 0);
  cairo_line_to(cr, -7, 0);
  cairo_close_path(cr);
  Rgb(cr, 214, 58, 44);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 25);
  cairo_line_to(cr, 7, 0);
  cairo_line_to(cr, -7, 0);
  cairo_close_path(cr);
  Rgb(cr, 245, 243, 235);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 3.2, 0, 2 * kPi);
  Rgb(cr, 30, 30, 30);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The splash and About picture (520 by 327): a landscape of contour bands, a dotted track with
// waypoints, the icon and the program's name.
void DrawSplash(cairo_t* cr, int w, int h) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.93, 0.95, 0.90);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.80, 0.88, 0.82);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  for (int i = 0; i < 7; ++i) {
    const double base = h * 0.42 + i * h * 0.085;
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, base);
    for (int x = 0; x <= w; x += 8) {
      const double y = base + 14 * std::sin(x / 57.0 + i * 0.9) + 9 * std::sin(x / 23.0 + i * 2.1);
      cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    const double t = i / 6.0;
    cairo_set_source_rgb(cr, 0.42 - 0.25 * t, 0.62 - 0.22 * t, 0.45 - 0.18 * t);
    cairo_fill(cr);
  }

  // a track across the hills, with three waypoints
  cairo_set_line_width(cr, 3);
  const double dashes[] = {9, 6};
  cairo_set_dash(cr, dashes, 2, 0);
  Rgb(cr, 214, 58, 44);
  cairo_move_to(cr, w * 0.08, h * 0.88);
  cairo_curve_to(cr, w * 0.30, h * 0.60, w * 0.52, h * 0.98, w * 0.70, h * 0.66);
  cairo_curve_to(cr, w * 0.80, h * 0.50, w * 0.88, h * 0.62, w * 0.94, h * 0.52);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  const double points[][2] = {{0.08, 0.88}, {0.70, 0.66}, {0.94, 0.52}};
  for (const auto& p : points) {
    cairo_arc(cr, w * p[0], h * p[1], 7, 0, 2 * kPi);
    Rgb(cr, 255, 255, 255);
    cairo_fill_preserve(cr);
    Rgb(cr, 214, 58, 44);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }

  cairo_save(cr);
  cairo_translate(cr, 28, 26);
  DrawIcon(cr, 72);
  cairo_restore(cr);

  // A pale band where the About box writes the version in black.
  cairo_rectangle(cr, 36, 232, 250, 30);
  Rgb(cr, 255, 255, 255, 0.78);
  cairo_fill(cr);

  Rgb(cr, 20, 52, 45);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 44);
  cairo_move_to(cr, 118, 76);
  cairo_show_text(cr, "Vardentis");
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 15);
  cairo_move_to(cr, 121, 100);
  cairo_show_text(cr, "Maps and GPS data");
}

// A pointing hand for links, hot spot at the finger tip (6, 1).
void DrawHand(cairo_t* cr) {
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // finger
  cairo_move_to(cr, 5, 3);
  cairo_curve_to(cr, 5, 0.5, 9, 0.5, 9, 3);
  cairo_line_to(cr, 9, 12);
  // knuckles
  cairo_curve_to(cr, 9, 10, 12.5, 10, 12.5, 12.5);
  cairo_curve_to(cr, 12.5, 10.5, 16, 10.5, 16, 13);
  cairo_curve_to(cr, 16, 11.5, 19.5, 11.5, 19.5, 14);
  cairo_line_to(cr, 19.5, 20);
  cairo_curve_to(cr, 19.5, 25, 16, 27, 13, 27);
  cairo_line_to(cr, 10, 27);
  cairo_curve_to(cr, 7, 27, 5.5, 25, 3.5, 21);
  cairo_line_to(cr, 1.5, 16.5);
  cairo_curve_to(cr, 0.5, 14.5, 3.5, 13, 5, 15);
  cairo_close_path(cr);
  Rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

// The open-link icon at 16 x 16: a page with an arrow leaving it to the top
// right; grey when disabled.
void DrawOpenLink(cairo_t* cr, bool enabled) {
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The page, open where the arrow leaves.
  cairo_move_to(cr, 8.5, 3.5);
  cairo_line_to(cr, 3.5, 3.5);
  cairo_line_to(cr, 3.5, 12.5);
  cairo_line_to(cr, 12.5, 12.5);
  cairo_line_to(cr, 12.5, 7.5);
  if (enabled) {
    Rgb(cr, 60, 60, 60);
  } else {
    Rgb(cr, 150, 150, 150);
  }
  cairo_stroke(cr);
  // The arrow.
  cairo_move_to(cr, 7, 9);
  cairo_line_to(cr, 13.5, 2.5);
  cairo_move_to(cr, 9.5, 2.5);
  cairo_line_to(cr, 13.5, 2.5);
  cairo_line_to(cr, 13.5, 6.5);
  if (enabled) {
    Rgb(cr, 30, 110, 200);
  } else {
    Rgb(cr, 170, 170, 170);
  }
  cairo_stroke(cr);
}

bool Write(cairo_surface_t* surface, const std::string& path) {
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen <output folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  bool ok = true;

  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(icon);
  DrawIcon(cr, 64);
  cairo_destroy(cr);
  ok = Write(icon, out + "/icon-103.png") && ok;
  cairo_surface_destroy(icon);

  // The About box writes the version at (47, 240) over this picture.
  cairo_surface_t* splash = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 520, 327);
  cr = cairo_create(splash);
  DrawSplash(cr, 520, 327);
  cairo_destroy(cr);
  ok = Write(splash, out + "/splash-111.png") && ok;
  cairo_surface_destroy(splash);

  cairo_surface_t* hand = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cr = cairo_create(hand);
  DrawHand(cr);
  cairo_destroy(cr);
  ok = Write(hand, out + "/cursor-7714.png") && ok;
  cairo_surface_destroy(hand);

  for (const bool enabled : {true, false}) {
    cairo_surface_t* link = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cr = cairo_create(link);
    DrawOpenLink(cr, enabled);
    cairo_destroy(cr);
    ok = Write(link, out + (enabled ? "/icon-4135.png" : "/icon-4136.png")) && ok;
    cairo_surface_destroy(link);
  }
  return ok ? 0 : 1;
}
