#pragma once
// The marine records that a found object's extended fields name, read into
// the access layer's search records while a search runs.

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Map.h"

namespace mpl::impl {

// Each sets every record field first: an object whose fields are absent or
// do not read has none of them, and its search goes on.
void ReadAreaRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Area_t& area);
void ReadLineRecords(MDB_work_area_tag_type* ctx, const MDB_poly_type& poly, Line_t& line);
void ReadPointRecords(MDB_work_area_tag_type* ctx, const MDB_point_type& point, Point_t& out);

}  // namespace mpl::impl
