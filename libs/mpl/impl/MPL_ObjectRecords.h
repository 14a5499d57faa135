#pragma once
// The marine records that a found object's extended fields name, read into
// the access layer's search records while a search runs.

#include <cstddef>
#include <string>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Map.h"

namespace mpl::impl {

// Each sets every record field first: an object whose fields are absent or
// do not read has none of them, and its search goes on.
void ReadAreaRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Area_t& area);
void ReadLineRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Line_t& line);
void ReadPointRecords(MDB_work_area_tag_type* ctx, const MDB_point_type& point, Point_t& out);

// The engine's object records as search records (a latitude beyond a pole
// kept at the pole); the marine records are read by the functions above.
void CopyPoly(const MDB_poly_type& poly, Area_t& out);
void CopyPoint(const MDB_point_type& point, Point_t& out);

// The engine's line buffer of one read; the points it allocated go with it.
struct ScratchLine_t {
  ScratchLine_t() = default;
  ScratchLine_t(const ScratchLine_t&) = delete;
  ScratchLine_t& operator=(const ScratchLine_t&) = delete;
  ~ScratchLine_t() { MDB_poly_clear(&line.poly); }
  MDB_uline_type line{};
};

// UTF-16 from the engine's label reader, surrogate pairs joined.
std::wstring WideOfEngineText(const char16_t* text, std::size_t units);
// A label read as a number of feet, in metres (glo::InvalidInput_t when it
// is no number).
double SpotHeightOf(const std::wstring& text);

}  // namespace mpl::impl
