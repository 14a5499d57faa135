// Draws the program's own pictures: the application icon (resource 103), the
// splash picture (resource 111), the link cursor (resource 7714) and the
// link bar's open-link icons (resources 4135 and 4136, disabled), the tool
// bars' button strips (the main window's, the route dialog's via-point
// page's, the elevation profile's and the avoidances dialog's) and the list pane's show/hide icons,
// and the map's user-data icons (resources 26546 to 26552, in user-data/),
// the map tools' cursors (resources 26000 to 26003, in map-cursors/) and the
// profile plot's marker cursor (resource 9266, in plot-cursors/), and the
// waypoint dialog's category state images (resource 9256), and the celestial
// pictures (resources 10303, 10345, 10348, 10349 and 10350, in celestial/),
// and the updater Pellworthy's wizard banner (resource 105) and icon
// (resource 106, in pellworthy/), and the avoidances' hatch (resource 11186,
// in avoidances/) and the avoidances map's cursors (11114 to 11126, in
// map-cursors/). They are plain vector drawings made here,
// so the program carries no picture taken from anywhere else. Run it after
// changing a drawing and commit the files:
//
//   c++ -std=c++20 tools/artgen/artgen.cpp $(pkg-config --cflags --libs cairo) -o /tmp/artgen
//   /tmp/artgen resources/images

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void Rgb(cairo_t* cr, int r, int g, int b, double a = 1.0) { cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a); }

void Segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Outlines a closed path through the points, for a fill or stroke after.
void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

void FillBox(cairo_t* cr, int r, int g, int b, double x, double y, double w, double h) {
  Rgb(cr, r, g, b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Outlines a box of w by h at (x, y) whose corners are arcs of radius r.
void RoundedBox(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A rounded square tile with a compass needle over three contour lines: the
// icon at 64 x 64 (the window system scales it down for title bars).
void DrawIcon(cairo_t* cr, double size) {
  const double s = size / 64.0;
  cairo_scale(cr, s, s);
  RoundedBox(cr, 2, 2, 60, 60, 12);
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
  Polygon(cr, {{0, -25}, {7, 0}, {-7, 0}});
  Rgb(cr, 214, 58, 44);
  cairo_fill(cr);
  Polygon(cr, {{0, 25}, {7, 0}, {-7, 0}});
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
    Segment(cr, 0, h, 0, base);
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
  Segment(cr, 7, 9, 13.5, 2.5);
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


// ---- Tool-bar buttons: 19 by 19 pictures, one strip per tool bar ----

void Ink(cairo_t* cr) { Rgb(cr, 40, 44, 52); }
void Accent(cairo_t* cr) { Rgb(cr, 214, 58, 44); }
void Fresh(cairo_t* cr) { Rgb(cr, 46, 125, 90); }

void Magnifier(cairo_t* cr) {
  cairo_set_line_width(cr, 1.8);
  Ink(cr);
  cairo_arc(cr, 8, 8, 5, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2.6);
  Segment(cr, 11.8, 11.8, 17, 17);
  cairo_stroke(cr);
}
void PlusMinus(cairo_t* cr, bool plus) {
  cairo_set_line_width(cr, 1.6);
  Segment(cr, 5.5, 8, 10.5, 8);
  if (plus) {
    Segment(cr, 8, 5.5, 8, 10.5);
  }
  cairo_stroke(cr);
}
void Page(cairo_t* cr, double x, double y) {
  Polygon(cr, {{x, y}, {x + 7, y}, {x + 10, y + 3}, {x + 10, y + 13}, {x, y + 13}});
  Rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  Ink(cr);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_set_line_width(cr, 2);
  Segment(cr, x0, y0, x1, y1);
  cairo_stroke(cr);
  const double a = std::atan2(y1 - y0, x1 - x0);
  Polygon(cr, {{x1 + 1.5 * std::cos(a), y1 + 1.5 * std::sin(a)},
               {x1 - 4 * std::cos(a) + 3.5 * std::sin(a), y1 - 4 * std::sin(a) - 3.5 * std::cos(a)},
               {x1 - 4 * std::cos(a) - 3.5 * std::sin(a), y1 - 4 * std::sin(a) + 3.5 * std::cos(a)}});
  cairo_fill(cr);
}
void Device(cairo_t* cr) {
  cairo_rectangle(cr, 11.5, 2.5, 6, 13);
  Rgb(cr, 220, 226, 232);
  cairo_fill_preserve(cr);
  Ink(cr);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, 12.5, 4, 4, 5);
  Fresh(cr);
  cairo_fill(cr);
}
void Dots(cairo_t* cr, const double (*p)[2], int n, bool joined) {
  if (joined) {
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, p[0][0], p[0][1]);
    for (int i = 1; i < n; ++i) cairo_line_to(cr, p[i][0], p[i][1]);
    cairo_stroke(cr);
  }
  for (int i = 0; i < n; ++i) {
    cairo_arc(cr, p[i][0], p[i][1], 1.8, 0, 2 * kPi);
    cairo_fill(cr);
  }
}
void DashedTrack(cairo_t* cr, double x0, double x1) {
  const double dash[] = {2, 2};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 1.6);
  Accent(cr);
  cairo_move_to(cr, x0, 15);
  cairo_curve_to(cr, (x0 + x1) / 2, 4, (x0 + x1) / 2, 18, x1, 6);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The small green plus of the commands that insert what they find.
void InsertMark(cairo_t* cr) {
  Rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 3.6);
  Segment(cr, 11, 15, 18, 15);
  Segment(cr, 14.5, 11.5, 14.5, 18.5);
  cairo_stroke(cr);
  Fresh(cr);
  cairo_set_line_width(cr, 1.8);
  Segment(cr, 11.5, 15, 17.5, 15);
  Segment(cr, 14.5, 12, 14.5, 18);
  cairo_stroke(cr);
}

// The via-point page's editing commands look like the main window's.
unsigned SamePictureAs(unsigned command) {
  switch (command) {
    case 9241: return 57635;  // Cut
    case 9240: return 57634;  // Copy
    case 9239: return 57637;  // Paste
    case 9238: return 9190;   // Delete
    case 9237: return 57643;  // Undo
    case 9236: return 57644;  // Redo
    // The profile's zoom tool and zoom buttons look like the map's.
    case 9295: return 9186;
    case 9296: return 9183;
    case 9297: return 9184;
    case 9245: return 9197;   // Find and Insert Place
    case 9246: return 32869;  // Find and Insert Nearest Place
    case 9247: return 32870;  // Insert Recently Found Place
    // The avoidances dialog's delete and zoom buttons.
    case 11119: return 9190;
    case 11120: return 9183;
    case 11121: return 9184;
    default: return command;
  }
}

// The picture of a tool-bar command.
void DrawButton(cairo_t* cr, unsigned original) {
  const unsigned command = SamePictureAs(original);
  if (original == 9245 || original == 9246 || original == 9247) {
    DrawButton(cr, command);
    InsertMark(cr);
    return;
  }
  switch (command) {
    case 9183:  // Zoom In
    case 9184:  // Zoom Out
      Magnifier(cr);
      PlusMinus(cr, command == 9183);
      break;
    case 32897:  // Receive From Device
    case 32896:  // Send To Device
      Device(cr);
      Accent(cr);
      if (command == 32897) Arrow(cr, 10, 9, 2, 9); else Arrow(cr, 2, 9, 10, 9);
      break;
    case 124: {  // Map (pointer)
      Ink(cr);
      Polygon(cr, {{5, 2}, {5, 16}, {8.5, 12.5}, {11, 17.5}, {13, 16.5}, {10.5, 11.5}, {15, 11.5}});
      cairo_fill(cr);
      break;
    }
    case 9186:  // Zoom tool
      Magnifier(cr);
      break;
    case 9198:  // Hand
      cairo_save(cr);
      cairo_scale(cr, 19.0 / 28, 19.0 / 28);
      DrawHand(cr);
      cairo_restore(cr);
      break;
    case 8712:  // Waypoint
      Ink(cr);
      cairo_set_line_width(cr, 1.5);
      Segment(cr, 5, 17, 5, 2);
      cairo_stroke(cr);
      Accent(cr);
      Polygon(cr, {{5.5, 2.5}, {15, 5.5}, {5.5, 9}});
      cairo_fill(cr);
      break;
    case 8709: {  // Route
      const double p[][2] = {{3, 15}, {8, 6}, {12, 12}, {16, 3}};
      Fresh(cr);
      Dots(cr, p, 4, true);
      break;
    }
    case 8707: {  // Selection
      const double dash[] = {2, 2};
      cairo_set_dash(cr, dash, 2, 0);
      Ink(cr);
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, 2.5, 3.5, 14, 12);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
    }
    case 8713:  // Distance and bearing
      Ink(cr);
      cairo_set_line_width(cr, 1.2);
      Segment(cr, 3, 16, 16, 3);
      cairo_stroke(cr);
      for (int i = 1; i < 6; ++i) {
        const double x = 3 + i * 2.2, y = 16 - i * 2.2;
        Segment(cr, x, y, x + 1.8, y + 1.8);
      }
      cairo_stroke(cr);
      break;
    case 57600:  // New
      Page(cr, 4.5, 2.5);
      break;
    case 57601:  // Open
      Rgb(cr, 230, 190, 90);
      Polygon(cr, {{2, 5}, {7, 5}, {8.5, 7}, {16, 7}, {16, 15}, {2, 15}});
      cairo_fill_preserve(cr);
      Ink(cr);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      break;
    case 57603:  // Save
      FillBox(cr, 60, 90, 150, 2.5, 2.5, 14, 14);
      FillBox(cr, 255, 255, 255, 5, 3, 9, 5);
      FillBox(cr, 200, 205, 215, 6, 11, 7, 5);
      break;
    case 57608:  // Print
      Page(cr, 5, 1.5);
      FillBox(cr, 150, 155, 165, 2, 8, 15, 7);
      FillBox(cr, 255, 255, 255, 5, 13, 9, 4);
      break;
    case 57635:  // Cut
      Ink(cr);
      cairo_set_line_width(cr, 1.4);
      Segment(cr, 6, 2, 12, 12);
      Segment(cr, 13, 2, 7, 12);
      cairo_stroke(cr);
      cairo_arc(cr, 5.5, 14.5, 2.5, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_arc(cr, 13.5, 14.5, 2.5, 0, 2 * kPi);
      cairo_stroke(cr);
      break;
    case 57634:  // Copy
      Page(cr, 2.5, 1.5);
      Page(cr, 7.5, 4.5);
      break;
    case 57637:  // Paste
      FillBox(cr, 200, 160, 90, 2.5, 3.5, 11, 14);
      Ink(cr);
      cairo_rectangle(cr, 5.5, 2, 5, 3);
      cairo_fill(cr);
      Page(cr, 8, 7.5);
      break;
    case 9190:  // Delete
      Accent(cr);
      cairo_set_line_width(cr, 2.6);
      Segment(cr, 4, 4, 15, 15);
      Segment(cr, 15, 4, 4, 15);
      cairo_stroke(cr);
      break;
    case 57643:  // Undo
    case 57644:  // Redo
      cairo_save(cr);
      if (command == 57644) {
        cairo_translate(cr, 19, 0);
        cairo_scale(cr, -1, 1);
      }
      Fresh(cr);
      cairo_set_line_width(cr, 2);
      cairo_arc(cr, 10, 11, 5.5, kPi, 2.2 * kPi);
      cairo_stroke(cr);
      Polygon(cr, {{1.5, 8}, {8.5, 9}, {4, 14}});
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    case 9197:  // Find Places
      Magnifier(cr);
      Accent(cr);
      cairo_arc(cr, 8, 7, 2, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case 32869:  // Find Nearest Places
      Ink(cr);
      cairo_set_line_width(cr, 1);
      for (double r : {2.5, 5.5, 8.0}) {
        cairo_arc(cr, 9.5, 9.5, r, 0, 2 * kPi);
        cairo_stroke(cr);
      }
      Accent(cr);
      cairo_arc(cr, 9.5, 9.5, 1.5, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case 32870:  // Recently Found Places
      Ink(cr);
      cairo_set_line_width(cr, 1.4);
      cairo_arc(cr, 9.5, 9.5, 7, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_move_to(cr, 9.5, 4.5);
      cairo_line_to(cr, 9.5, 9.5);
      cairo_line_to(cr, 13, 11.5);
      cairo_stroke(cr);
      break;
    case 9386:  // Track Draw
      DashedTrack(cr, 2, 11);
      Ink(cr);
      cairo_set_line_width(cr, 2.2);
      Segment(cr, 11, 8, 17, 2);
      cairo_stroke(cr);
      break;
    case 9387:  // Track Erase
      DashedTrack(cr, 2, 17);
      Rgb(cr, 235, 150, 170);
      cairo_rectangle(cr, 9, 8, 7, 6);
      cairo_fill_preserve(cr);
      Ink(cr);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      break;
    case 9388: {  // Track Point Select
      const double p[][2] = {{2, 14}, {6, 9}, {10, 11}, {14, 5}, {17, 8}};
      Accent(cr);
      Dots(cr, p, 5, true);
      Ink(cr);
      cairo_set_line_width(cr, 1.2);
      cairo_arc(cr, 10, 11, 3.5, 0, 2 * kPi);
      cairo_stroke(cr);
      break;
    }
    case 9389: {  // Track Join
      const double a[][2] = {{2, 14}, {6, 10}, {9, 10}};
      const double b[][2] = {{10, 10}, {13, 8}, {17, 4}};
      Accent(cr);
      Dots(cr, a, 3, true);
      Fresh(cr);
      Dots(cr, b, 3, true);
      break;
    }
    case 9390: {  // Track Divide
      const double a[][2] = {{2, 14}, {5, 11}, {7, 10}};
      const double b[][2] = {{12, 9}, {14, 7}, {17, 4}};
      Accent(cr);
      Dots(cr, a, 3, true);
      Dots(cr, b, 3, true);
      Ink(cr);
      cairo_set_line_width(cr, 1.2);
      Segment(cr, 9.5, 3, 9.5, 17);
      cairo_stroke(cr);
      break;
    }
    case 9263:  // Red Marker Tool
    case 9264:  // Blue Marker Tool
      // A guide line with the marker's dot on it, in the marker's colour.
      Ink(cr);
      cairo_set_line_width(cr, 1);
      Segment(cr, 9.5, 2, 9.5, 17);
      cairo_stroke(cr);
      if (command == 9263) Rgb(cr, 230, 30, 30); else Rgb(cr, 30, 60, 230);
      cairo_arc(cr, 9.5, 8.5, 4.5, 0, 2 * 3.141592653589793);
      cairo_fill_preserve(cr);
      Ink(cr);
      cairo_stroke(cr);
      break;
    case 11106:  // Add Road Avoidance: a road with its avoided stretch
    case 11107:  // Change Avoidance Start
    case 11108:  // Change Avoidance Stop
      Rgb(cr, 150, 150, 150);
      cairo_set_line_width(cr, 3);
      Segment(cr, 1, 13, 18, 6);
      cairo_stroke(cr);
      Rgb(cr, 220, 30, 30);
      cairo_set_line_width(cr, 3);
      Segment(cr, 5, 11.35, 14, 7.65);
      cairo_stroke(cr);
      if (command != 11106) {
        const double x = command == 11107 ? 5 : 14, y = command == 11107 ? 11.35 : 7.65;
        Ink(cr);
        cairo_set_line_width(cr, 1.2);
        Segment(cr, x, y, x, y - 7);
        cairo_stroke(cr);
        Accent(cr);
        Polygon(cr, {{x + 0.5, y - 7}, {x + 5, y - 5.5}, {x + 0.5, y - 4}});
        cairo_fill(cr);
      }
      break;
    case 11113: {  // Add Area Avoidance: a red dashed box
      const double dash[] = {2, 1.5};
      cairo_set_dash(cr, dash, 2, 0);
      Rgb(cr, 220, 30, 30);
      cairo_set_line_width(cr, 1.5);
      cairo_rectangle(cr, 3.5, 4.5, 12, 10);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
    }
    case 11109:  // Avoidance Properties: a page with a name line
      Page(cr, 4.5, 2.5);
      Ink(cr);
      cairo_set_line_width(cr, 1);
      Segment(cr, 7, 8.5, 12, 8.5);
      Segment(cr, 7, 11.5, 12, 11.5);
      cairo_stroke(cr);
      break;
    case 9242:  // Move Up (18 wide)
    case 9243:  // Move Down
      Ink(cr);
      if (command == 9242) Arrow(cr, 9, 16, 9, 4); else Arrow(cr, 9, 3, 9, 15);
      break;
    default:
      break;
  }
}

// A strip of the buttons of one tool bar, separators left out.
bool WriteToolBar(const std::string& path, const std::vector<unsigned>& commands, int width = 19, int height = 19) {
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * int(commands.size()), height);
  cairo_t* cr = cairo_create(strip);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, double(width) * double(i), 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    DrawButton(cr, commands[i]);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const bool ok = Write(strip, path);
  cairo_surface_destroy(strip);
  return ok;
}

// The list pane's show and hide buttons (16 by 16): a chevron to the right
// (show, 199) or to the left (hide, 198).
bool WriteChevron(const std::string& path, bool right) {
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  cairo_t* cr = cairo_create(icon);
  if (!right) {
    cairo_translate(cr, 16, 0);
    cairo_scale(cr, -1, 1);
  }
  Ink(cr);
  cairo_set_line_width(cr, 2);
  for (double x : {4.0, 9.0}) {
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x + 4, 8);
    cairo_line_to(cr, x, 13);
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  const bool ok = Write(icon, path);
  cairo_surface_destroy(icon);
  return ok;
}

}  // namespace

// ---- User-data icons of the map (resources 26546 to 26552) ----

// The direction arrow of selected routes and tracks: pointing up (towards -y),
// a white-edged dark head over a short shaft, readable on any line colour.
void DrawUserDataArrow(cairo_t* cr) {
  Polygon(cr, {{8, 1}, {14.5, 9}, {10, 9}, {10, 15}, {6, 15}, {6, 9}, {1.5, 9}});
  Rgb(cr, 255, 255, 255);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke_preserve(cr);
  Rgb(cr, 30, 30, 30);
  cairo_fill(cr);
}

// Route: three flags' worth of legs, a line bending through two dots.
void DrawUserDataRoute(cairo_t* cr) {
  cairo_set_line_width(cr, 2);
  Rgb(cr, 200, 40, 160);
  cairo_move_to(cr, 2.5, 13.5);
  cairo_line_to(cr, 7.5, 5.5);
  cairo_line_to(cr, 13.5, 9.5);
  cairo_stroke(cr);
  for (const auto& [x, y] : {std::pair{2.5, 13.5}, std::pair{7.5, 5.5}, std::pair{13.5, 9.5}}) {
    cairo_arc(cr, x, y, 2, 0, 2 * kPi);
    Rgb(cr, 40, 44, 52);
    cairo_fill(cr);
  }
}

// Track: a wavy trail of small dots.
void DrawUserDataTrack(cairo_t* cr) {
  Rgb(cr, 30, 110, 200);
  for (int i = 0; i < 7; ++i) {
    const double x = 2 + i * 2.0;
    const double y = 8 + 4 * std::sin(i * 0.9);
    cairo_arc(cr, x, y, 1.3, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// Overlay: a picture sheet with a hill, slightly tilted by its shadow.
void DrawUserDataOverlay(cairo_t* cr) {
  FillBox(cr, 120, 120, 120, 3, 3, 15, 13);
  FillBox(cr, 240, 240, 230, 1, 1, 15, 13);
  Polygon(cr, {{2, 13}, {7, 6}, {10, 10}, {12, 8}, {15, 13}});
  Fresh(cr);
  cairo_fill(cr);
  cairo_arc(cr, 12.5, 4.5, 1.5, 0, 2 * kPi);
  Rgb(cr, 230, 170, 30);
  cairo_fill(cr);
}

// Raster overlay: a two by two grid of tiles in map colours.
void DrawUserDataRasterOverlay(cairo_t* cr) {
  FillBox(cr, 60, 60, 60, 1, 1, 17, 17);
  FillBox(cr, 190, 220, 170, 2, 2, 7, 7);
  FillBox(cr, 170, 200, 235, 10, 2, 7, 7);
  FillBox(cr, 235, 225, 190, 2, 10, 7, 7);
  FillBox(cr, 190, 220, 170, 10, 10, 7, 7);
}

// The marker of one chosen track or route point: an orange dot with a dark
// rim and a light centre, 41 x 42 as the map draws it unscaled.
void DrawUserDataPointMarker(cairo_t* cr) {
  cairo_arc(cr, 20.5, 21, 17, 0, 2 * kPi);
  Rgb(cr, 255, 144, 0, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  Rgb(cr, 120, 60, 0);
  cairo_stroke(cr);
  cairo_arc(cr, 20.5, 21, 4, 0, 2 * kPi);
  Rgb(cr, 255, 235, 200);
  cairo_fill(cr);
}

// ---- The map's scale bar (resource 26545, in map-screen/) ----

// A ruler of 100 pixels between the centres of its end ticks (columns 1 and
// 101), half dark and half light with a tick in the middle, on a white halo
// so that it reads on any map: 102 x 8, drawn unscaled under the scale text.
void DrawScaleBarPicture(cairo_t* cr) {
  Rgb(cr, 255, 255, 255, 0.85);
  cairo_rectangle(cr, 0, 3, 102, 5);
  cairo_rectangle(cr, 0, 0, 3, 3);
  cairo_rectangle(cr, 100, 0, 2, 3);
  cairo_rectangle(cr, 50, 1, 3, 2);
  cairo_fill(cr);
  FillBox(cr, 40, 44, 52, 1, 4, 50, 3);
  FillBox(cr, 205, 208, 212, 51, 4, 50, 3);
  FillBox(cr, 40, 44, 52, 1, 7, 101, 1);
  FillBox(cr, 40, 44, 52, 1, 0, 1, 8);
  FillBox(cr, 40, 44, 52, 101, 0, 1, 8);
  FillBox(cr, 40, 44, 52, 51, 2, 1, 6);
}

bool WriteScaleBarPicture(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 102, 8);
  cairo_t* cr = cairo_create(surface);
  DrawScaleBarPicture(cr);
  cairo_destroy(cr);
  const bool ok = Write(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

// ---- The map window's crosshair (resource 26544) ----

// A red ring with four ticks pointing in at the centre, 66 x 66, drawn
// unscaled in the middle of the view; a pale halo keeps it visible on dark
// maps.
void DrawCrosshair(cairo_t* cr) {
  const double c = 33.0;
  for (const bool halo : {true, false}) {
    if (halo)
      Rgb(cr, 255, 255, 255, 0.7);
    else
      Rgb(cr, 220, 20, 20);
    cairo_set_line_width(cr, halo ? 5.0 : 2.5);
    cairo_arc(cr, c, c, 20.0, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
      Segment(cr, c + dx * 30.0, c + dy * 30.0, c + dx * 10.0, c + dy * 10.0);
      cairo_stroke(cr);
    }
  }
}

bool WriteUserDataIcon(const std::string& path, int w, int h, void (*draw)(cairo_t*)) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  cairo_destroy(cr);
  const bool ok = Write(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

// ---- The map tools' cursors (resources 26000 to 26003, 8707 to 8716 and 9386 to 9390, in map-cursors/) ----
// 32 x 32 pictures; the hot spots are set where the cursors are loaded:
// zoom (8, 8) at the lens centre, both hands (15, 16) at the palm, map
// selection (1, 1) at the arrow's tip.

void MapCursorOutline(cairo_t* cr) {
  Rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void DrawZoomCursor(cairo_t* cr) {
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle, from the lens down to the right.
  cairo_set_line_width(cr, 4);
  Rgb(cr, 0, 0, 0);
  Segment(cr, 13, 13, 21, 21);
  cairo_set_line_width(cr, 1.5);
  cairo_arc(cr, 8, 8, 6.5, 0, 2 * kPi);
  MapCursorOutline(cr);
  Segment(cr, 5, 8, 11, 8);
  Segment(cr, 8, 5, 8, 11);
}

// A hand seen from its back, fingers spread (open) or curled (closed).
void DrawMapHandCursor(cairo_t* cr, bool closed) {
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double top = closed ? 10 : 4;
  cairo_move_to(cr, 8, 15);
  for (int f = 0; f < 4; ++f) {
    const double x = 9 + f * 4;
    const double tip = top + (f == 0 || f == 3 ? 2 : 0);
    cairo_line_to(cr, x, tip + 2);
    cairo_curve_to(cr, x, tip - 1, x + 3, tip - 1, x + 3, tip + 2);
  }
  cairo_line_to(cr, 25, 16);
  // The thumb.
  cairo_curve_to(cr, 27, 14, 29, 15, 28, 18);
  cairo_line_to(cr, 23, 26);
  cairo_curve_to(cr, 21, 28, 12, 28, 10, 25);
  cairo_line_to(cr, 7, 19);
  cairo_close_path(cr);
  MapCursorOutline(cr);
}

void DrawClosedHandCursor(cairo_t* cr) { DrawMapHandCursor(cr, true); }
void DrawOpenHandCursor(cairo_t* cr) { DrawMapHandCursor(cr, false); }

void DrawMapSelectionCursor(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  Polygon(cr, {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10.5, 19}, {7.5, 12}, {13, 12}});
  MapCursorOutline(cr);
  // The map sign: a folded sheet.
  Polygon(cr, {{14, 17}, {18, 15}, {22, 17}, {26, 15}, {26, 25}, {22, 27}, {18, 25}, {14, 27}});
  Rgb(cr, 236, 222, 170);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  Segment(cr, 18, 15, 18, 25);
  Segment(cr, 22, 17, 22, 27);
}

// The user-data tools' cursors: the plain arrow of the selection tool
// (8707), and the arrow with a waypoint flag (8712 waypoint tool), with a
// flag and a curved arrow (8715 moving) and with a route and a plus sign
// (8716 extending); all with the hot spot (1, 1) at the tip.
void DrawArrow(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  Polygon(cr, {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10.5, 19}, {7.5, 12}, {13, 12}});
  MapCursorOutline(cr);
}

void DrawFlag(cairo_t* cr) {
  Segment(cr, 16, 14, 16, 28);
  Polygon(cr, {{16, 14}, {25, 17}, {16, 20}});
  Rgb(cr, 0, 96, 200);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void DrawSelectionCursor(cairo_t* cr) { DrawArrow(cr); }

void DrawWaypointToolCursor(cairo_t* cr) {
  DrawArrow(cr);
  DrawFlag(cr);
}

void DrawMoveWaypointCursor(cairo_t* cr) {
  DrawArrow(cr);
  DrawFlag(cr);
  cairo_arc(cr, 24, 26, 4, kPi, 2 * kPi);
  cairo_stroke(cr);
  Polygon(cr, {{26, 25}, {30, 25}, {28, 28}});
  cairo_fill(cr);
}

void DrawExtendRouteCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 2.0);
  Rgb(cr, 200, 0, 200);
  Segment(cr, 14, 27, 19, 18);
  Segment(cr, 19, 18, 24, 24);
  cairo_stroke(cr);
  Rgb(cr, 0, 0, 0);
  Segment(cr, 24, 14, 30, 14);
  Segment(cr, 27, 11, 27, 17);
  cairo_stroke(cr);
}

// The route tool's arrow with a route of two legs between three stops
// (8709), the distance/bearing tool's with a ruler (8713) and the track
// divide tool's with a track cut in two (9390); hot spot (1, 1).
void DrawRouteToolCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 2.0);
  Rgb(cr, 200, 0, 200);
  Segment(cr, 14, 28, 20, 18);
  Segment(cr, 20, 18, 29, 24);
  cairo_stroke(cr);
  Rgb(cr, 0, 0, 0);
  for (const auto& [x, y] : {std::pair<double, double>{14, 28}, {20, 18}, {29, 24}}) {
    cairo_arc(cr, x, y, 1.8, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void DrawRulerCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 1.0);
  Polygon(cr, {{13, 27}, {27, 13}, {31, 17}, {17, 31}});
  Rgb(cr, 255, 220, 0);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  for (int i = 1; i < 7; ++i) {
    const double x = 13 + 2 * i, y = 27 - 2 * i, tick = i % 2 == 0 ? 3 : 1.8;
    Segment(cr, x, y, x + tick, y + tick);
  }
  cairo_stroke(cr);
}

void DrawTrackDivideCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 2.0);
  Rgb(cr, 0, 96, 200);
  Segment(cr, 12, 28, 19, 22);
  Segment(cr, 23, 20, 30, 14);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 200, 0, 0);
  Segment(cr, 18, 16, 24, 26);
  cairo_stroke(cr);
}

// The track draw tool's pencil, its tip (the hot spot, 1, 1) at the top
// left; the track erase tool's eraser, its lower left corner (3, 22) the
// hot spot; the arrows of the track point selection tool with a track and
// its run of marked points (9388) and of the track join tool with two
// tracks meeting (9389), hot spot (1, 1).
void DrawTrackDrawCursor(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // The body, from the sharpened wood down to the right.
  Polygon(cr, {{6, 3}, {24, 21}, {21, 24}, {3, 6}});
  Rgb(cr, 255, 200, 0);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  // The wood and the lead at the tip.
  Polygon(cr, {{1, 1}, {6, 3}, {3, 6}});
  Rgb(cr, 240, 210, 160);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  Polygon(cr, {{1, 1}, {3, 2}, {2, 3}});
  cairo_fill(cr);
  // The eraser end.
  Polygon(cr, {{24, 21}, {27, 24}, {24, 27}, {21, 24}});
  Rgb(cr, 230, 120, 140);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void DrawTrackEraseCursor(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // A block eraser leaning right, its working edge at the bottom left.
  Polygon(cr, {{3, 22}, {15, 10}, {25, 10}, {13, 22}});
  Rgb(cr, 230, 120, 140);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  Polygon(cr, {{15, 10}, {25, 10}, {25, 14}, {13, 26}, {13, 22}});
  Rgb(cr, 120, 130, 220);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  Polygon(cr, {{3, 22}, {13, 22}, {13, 26}, {3, 26}});
  Rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void DrawTrackPointCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0, 96, 200);
  Segment(cr, 12, 28, 18, 22);
  Segment(cr, 18, 22, 24, 22);
  Segment(cr, 24, 22, 30, 16);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3.0);
  Rgb(cr, 200, 0, 0);
  Segment(cr, 18, 22, 24, 22);
  cairo_stroke(cr);
  Rgb(cr, 0, 0, 0);
  for (const auto& [x, y] : {std::pair<double, double>{18, 22}, {24, 22}}) {
    cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void DrawTrackJoinCursor(cairo_t* cr) {
  DrawArrow(cr);
  cairo_set_line_width(cr, 2.0);
  Rgb(cr, 0, 96, 200);
  Segment(cr, 12, 28, 20, 21);
  cairo_stroke(cr);
  Rgb(cr, 0, 160, 60);
  Segment(cr, 21, 21, 30, 14);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0, 0, 0);
  Segment(cr, 20, 17, 20, 25);
  cairo_stroke(cr);
}

// Each cursor as a 32 x 32 picture "cursor-<id>.png" in the folder.
template <std::size_t N>
bool WriteCursors(const std::string& folder, const std::pair<int, void (*)(cairo_t*)> (&cursors)[N]) {
  bool ok = true;
  for (const auto& [id, draw] : cursors) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    ok = Write(surface, folder + "/cursor-" + std::to_string(id) + ".png") && ok;
    cairo_surface_destroy(surface);
  }
  return ok;
}

bool WriteMapCursors(const std::string& folder) {
  const std::pair<int, void (*)(cairo_t*)> cursors[] = {
      {26000, DrawZoomCursor},
      {26001, DrawClosedHandCursor},
      {26002, DrawOpenHandCursor},
      {26003, DrawMapSelectionCursor},
      {8707, DrawSelectionCursor},
      {8712, DrawWaypointToolCursor},
      {8715, DrawMoveWaypointCursor},
      {8716, DrawExtendRouteCursor},
      {8709, DrawRouteToolCursor},
      {8713, DrawRulerCursor},
      {9390, DrawTrackDivideCursor},
      {9386, DrawTrackDrawCursor},
      {9387, DrawTrackEraseCursor},
      {9388, DrawTrackPointCursor},
      {9389, DrawTrackJoinCursor},
  };
  return WriteCursors(folder, cursors);
}

// ---- The profile plot's marker cursor (resource 9266, in plot-cursors/) ----
// 32 x 32: an arrow (hot spot 1, 1 at its tip) with the vertical line of a
// marker and its little square beside it.
void DrawPlotMarkerCursor(cairo_t* cr) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  Polygon(cr, {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10.5, 19}, {7.5, 12}, {13, 12}});
  MapCursorOutline(cr);
  // The marker line, white-edged so it shows on a dark plot.
  FillBox(cr, 255, 255, 255, 18, 5, 3, 24);
  FillBox(cr, 0, 0, 0, 19, 6, 1, 22);
  cairo_rectangle(cr, 16.5, 13.5, 6, 6);
  Rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  Rgb(cr, 200, 0, 0);
  cairo_stroke(cr);
}

bool WritePlotCursors(const std::string& folder) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(surface);
  DrawPlotMarkerCursor(cr);
  cairo_destroy(cr);
  const bool ok = Write(surface, folder + "/cursor-9266.png");
  cairo_surface_destroy(surface);
  return ok;
}

// ---- The waypoint dialog's category state images (resource 9256) ----
// 48 x 16, three 16-pixel images on yellow, the colour the list takes as
// transparent: unchecked, checked, indeterminate.
bool WriteCategoryStates(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 16);
  cairo_t* cr = cairo_create(surface);
  FillBox(cr, 255, 255, 0, 0, 0, 48, 16);
  cairo_set_line_width(cr, 1.0);
  for (int i = 0; i < 3; ++i) {
    const double x = 16 * i;
    FillBox(cr, 255, 255, 255, x + 2, 2, 12, 12);
    cairo_rectangle(cr, x + 2.5, 2.5, 11, 11);
    Ink(cr);
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, 16 + 4.5, 8);
  cairo_line_to(cr, 16 + 7, 10.5);
  cairo_line_to(cr, 16 + 11.5, 5);
  Ink(cr);
  cairo_stroke(cr);
  FillBox(cr, 128, 128, 128, 32 + 5, 5, 6, 6);
  cairo_destroy(cr);
  const bool ok = Write(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

// ---- The celestial pictures (in celestial/) ----
// 10303: the full moon, 100 x 100 on opaque black: a grey disc filling the
// picture with a few darker seas, so the unlit part painted over it shows.
void DrawFullMoon(cairo_t* cr) {
  FillBox(cr, 0, 0, 0, 0, 0, 100, 100);
  cairo_pattern_t* light = cairo_pattern_create_radial(42, 40, 6, 50, 50, 50);
  cairo_pattern_add_color_stop_rgb(light, 0, 0.93, 0.93, 0.90);
  cairo_pattern_add_color_stop_rgb(light, 1, 0.70, 0.70, 0.68);
  cairo_arc(cr, 50, 50, 49.5, 0, 2 * kPi);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  const double seas[][3] = {{38, 34, 11}, {58, 30, 8}, {62, 52, 12}, {40, 62, 7}, {30, 48, 6}, {55, 74, 5}};
  for (const auto& sea : seas) {
    cairo_arc(cr, sea[0], sea[1], sea[2], 0, 2 * kPi);
    Rgb(cr, 150, 150, 146, 0.8);
    cairo_fill(cr);
  }
}

// The colour of a bright icon, or the grey of its greyed twin.
void Tone(cairo_t* cr, bool bright, int r, int g, int b, int grey) {
  if (bright) Rgb(cr, r, g, b);
  else Rgb(cr, grey, grey, grey);
}

// 10345 and 10348: a 30 x 30 sun with rays, yellow or greyed (below the
// horizon).
void DrawSun(cairo_t* cr, bool bright) {
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    Segment(cr, 15 + std::cos(a) * 10, 15 + std::sin(a) * 10, 15 + std::cos(a) * 13.5, 15 + std::sin(a) * 13.5);
  }
  Tone(cr, bright, 240, 160, 0, 128);
  cairo_stroke(cr);
  cairo_arc(cr, 15, 15, 7.5, 0, 2 * kPi);
  Tone(cr, bright, 255, 214, 0, 176);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  Tone(cr, bright, 240, 160, 0, 128);
  cairo_stroke(cr);
}

// 10349 and 10350: a 30 x 30 crescent, blue or greyed.
void DrawCrescent(cairo_t* cr, bool bright) {
  cairo_new_path(cr);
  cairo_arc(cr, 15, 15, 12, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 21, 12, 10, 0, 2 * kPi);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_arc(cr, 15, 15, 12, 0, 2 * kPi);
  Tone(cr, bright, 60, 120, 230, 160);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  Tone(cr, bright, 20, 60, 160, 110);
  cairo_stroke(cr);
  cairo_reset_clip(cr);
}

bool WriteCelestialPictures(const std::string& folder) {
  bool ok = WriteUserDataIcon(folder + "/10303.png", 100, 100, DrawFullMoon);
  ok = WriteUserDataIcon(folder + "/10345.png", 30, 30, [](cairo_t* cr) { DrawSun(cr, true); }) && ok;
  ok = WriteUserDataIcon(folder + "/10348.png", 30, 30, [](cairo_t* cr) { DrawSun(cr, false); }) && ok;
  ok = WriteUserDataIcon(folder + "/10349.png", 30, 30, [](cairo_t* cr) { DrawCrescent(cr, true); }) && ok;
  ok = WriteUserDataIcon(folder + "/10350.png", 30, 30, [](cairo_t* cr) { DrawCrescent(cr, false); }) && ok;
  return ok;
}

// ---- The updater Pellworthy: a handheld unit with an arrow going into it ----

// The unit: a rounded body with a screen and two keys, in a box of w by h
// at (x, y).
void DrawHandheld(cairo_t* cr, double x, double y, double w, double h) {
  RoundedBox(cr, x, y, w, h, w * 0.18);
  Rgb(cr, 48, 56, 66);
  cairo_fill_preserve(cr);
  Rgb(cr, 16, 20, 26);
  cairo_set_line_width(cr, std::max(1.0, w * 0.04));
  cairo_stroke(cr);
  FillBox(cr, 150, 200, 170, x + w * 0.14, y + h * 0.12, w * 0.72, h * 0.46);
  Rgb(cr, 40, 110, 80);
  cairo_set_line_width(cr, std::max(1.0, w * 0.05));
  cairo_move_to(cr, x + w * 0.22, y + h * 0.48);
  cairo_curve_to(cr, x + w * 0.40, y + h * 0.20, x + w * 0.55, y + h * 0.50, x + w * 0.78, y + h * 0.22);
  cairo_stroke(cr);
  for (int i = 0; i < 2; ++i) {
    Rgb(cr, 200, 204, 210);
    cairo_arc(cr, x + w * (0.32 + 0.36 * i), y + h * 0.76, w * 0.09, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A downward arrow whose point is at (x, y).
void DrawDownArrow(cairo_t* cr, double x, double y, double size) {
  Polygon(cr, {{x, y},
               {x - size * 0.5, y - size * 0.5},
               {x - size * 0.2, y - size * 0.5},
               {x - size * 0.2, y - size},
               {x + size * 0.2, y - size},
               {x + size * 0.2, y - size * 0.5},
               {x + size * 0.5, y - size * 0.5}});
  Rgb(cr, 236, 176, 48);
  cairo_fill_preserve(cr);
  Rgb(cr, 120, 80, 10);
  cairo_set_line_width(cr, std::max(1.0, size * 0.05));
  cairo_stroke(cr);
}

bool WritePellworthyPictures(const std::string& folder) {
  bool ok = true;
  // The wizard pages' banner, 120 by 295, down their left side.
  cairo_surface_t* banner = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 295);
  cairo_t* cr = cairo_create(banner);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 295);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.12, 0.36, 0.52);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.04, 0.16, 0.26);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 6; ++i) {
    Rgb(cr, 232, 224, 180, 0.12 + 0.04 * i);
    const double y = 190 + i * 16;
    cairo_move_to(cr, 0, y + 8);
    cairo_curve_to(cr, 40, y - 10, 80, y + 20, 120, y - 4);
    cairo_stroke(cr);
  }
  DrawHandheld(cr, 30, 112, 60, 100);
  DrawDownArrow(cr, 60, 100, 56);
  cairo_destroy(cr);
  ok = Write(banner, folder + "/banner-105.png") && ok;
  cairo_surface_destroy(banner);

  // The program's icon, 64 by 64.
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cr = cairo_create(icon);
  DrawHandheld(cr, 16, 22, 32, 40);
  DrawDownArrow(cr, 32, 30, 28);
  cairo_destroy(cr);
  ok = Write(icon, folder + "/icon-106.png") && ok;
  cairo_surface_destroy(icon);
  return ok;
}

// ---- The avoidances: the hatch (11186, in avoidances/) and the avoidances map's cursors (in map-cursors/) ----
// The hatch is a 128 x 128 tile of thin diagonal stripes, red with a black
// line every 8 pixels, opaque everywhere so that a road drawn with it shows
// red or black on every pixel; the stripes run through the tile's edges so
// that it repeats without seams. The cursors are 32 x 32 arrows with the hot
// spot (1, 1): the pointer (11114) plain, the avoider (11116) with a hatched
// road, moving the start (11117) or the stop (11118) with a green or a red
// end on it, the area tool (11126) with a hatched box.

bool WriteAvoidanceHatch(const std::string& path) {
  constexpr int kSize = 128, kPeriod = 8;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < kSize; ++x) row[x] = (x + y) % kPeriod < 2 ? 0xFF000000u : 0xFFE00000u;
  }
  cairo_surface_mark_dirty(surface);
  const bool ok = Write(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

void HatchStroke(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  Rgb(cr, 224, 0, 0);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0, 0, 0);
  static const double dashes[] = {1.0, 2.0};
  cairo_set_dash(cr, dashes, 2, 0.0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0.0);
}

void DrawAvoidedRoad(cairo_t* cr) {
  Segment(cr, 13, 28, 29, 16);
  HatchStroke(cr, 4.0);
}

void DrawAvoidedEnd(cairo_t* cr, double x, double y, int r, int g, int b) {
  cairo_arc(cr, x, y, 3.0, 0, 2 * kPi);
  Rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
}

void DrawAvoidancesPointerCursor(cairo_t* cr) { DrawArrow(cr); }

void DrawAvoiderCursor(cairo_t* cr) {
  DrawArrow(cr);
  DrawAvoidedRoad(cr);
}

void DrawAvoiderStartCursor(cairo_t* cr) {
  DrawAvoiderCursor(cr);
  DrawAvoidedEnd(cr, 13, 28, 0, 180, 0);
}

void DrawAvoiderStopCursor(cairo_t* cr) {
  DrawAvoiderCursor(cr);
  DrawAvoidedEnd(cr, 29, 16, 220, 0, 0);
}

void DrawAreaAvoidanceCursor(cairo_t* cr) {
  DrawArrow(cr);
  Polygon(cr, {{15, 15}, {29, 15}, {29, 29}, {15, 29}});
  Rgb(cr, 224, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.0);
  Rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  for (int i = 0; i < 28; i += 4) Segment(cr, 15 + std::max(0, i - 14), 15 + std::min(i, 14), 15 + std::min(i, 14), 15 + std::max(0, i - 14));
  cairo_stroke(cr);
}

bool WriteAvoidancePictures(const std::string& out) {
  bool ok = WriteAvoidanceHatch(out + "/avoidances/hatch-11186.png");
  const std::pair<int, void (*)(cairo_t*)> cursors[] = {
      {11114, DrawAvoidancesPointerCursor}, {11116, DrawAvoiderCursor}, {11117, DrawAvoiderStartCursor},
      {11118, DrawAvoiderStopCursor},       {11126, DrawAreaAvoidanceCursor},
  };
  return WriteCursors(out + "/map-cursors", cursors) && ok;
}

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

  // The main window's tool bars, by resource id, with their buttons in order.
  const std::pair<int, std::vector<unsigned>> bars[] = {
      {141, {9183, 9184}},
      {201, {32897, 32896}},
      {140, {124, 9186, 9198, 8712, 8709, 8707, 8713}},
      {144, {57600, 57601, 57603, 57608}},
      {8702, {57635, 57634, 57637, 9190, 57643, 57644}},
      {212, {9197, 32869, 32870}},
      {226, {9386, 9387, 9388, 9389, 9390}},
  };
  for (const auto& [id, commands] : bars) ok = WriteToolBar(out + "/toolbar-" + std::to_string(id) + ".png", commands) && ok;
  // The route dialog's via-point page: its editing bar, and its moving bar
  // of 18 by 19 buttons.
  ok = WriteToolBar(out + "/toolbar-9267.png", {9241, 9240, 9239, 9238, 9237, 9236, 9245, 9246, 9247}) && ok;
  ok = WriteToolBar(out + "/toolbar-8737.png", {9242, 9243}, 18, 19) && ok;
  // The elevation profile's tools.
  ok = WriteToolBar(out + "/toolbar-9262.png", {9263, 9264, 9295, 9296, 9297}) && ok;
  // The Manage Route Avoidances dialog's tools.
  ok = WriteToolBar(out + "/toolbar-11104.png", {11106, 11107, 11108, 11113, 11109, 11119, 11120, 11121}) && ok;
  ok = WriteChevron(out + "/icon-198.png", false) && ok;
  ok = WriteChevron(out + "/icon-199.png", true) && ok;

  const std::string user = out + "/user-data";
  ok = WriteUserDataIcon(user + "/26546.png", 16, 16, DrawUserDataArrow) && ok;
  ok = WriteUserDataIcon(user + "/26549.png", 16, 16, DrawUserDataRoute) && ok;
  ok = WriteUserDataIcon(user + "/26550.png", 16, 16, DrawUserDataTrack) && ok;
  ok = WriteUserDataIcon(user + "/26551.png", 19, 17, DrawUserDataOverlay) && ok;
  ok = WriteUserDataIcon(user + "/26552.png", 19, 19, DrawUserDataRasterOverlay) && ok;
  ok = WriteUserDataIcon(user + "/26547.png", 41, 42, DrawUserDataPointMarker) && ok;
  ok = WriteScaleBarPicture(out + "/map-screen/26545.png") && ok;
  ok = WriteUserDataIcon(user + "/26544.png", 66, 66, DrawCrosshair) && ok;
  ok = WriteMapCursors(out + "/map-cursors") && ok;
  ok = WritePlotCursors(out + "/plot-cursors") && ok;
  ok = WriteCategoryStates(out + "/checks-9256.png") && ok;
  ok = WriteCelestialPictures(out + "/celestial") && ok;
  ok = WritePellworthyPictures(out + "/pellworthy") && ok;
  ok = WriteAvoidancePictures(out) && ok;
  return ok ? 0 : 1;
}
