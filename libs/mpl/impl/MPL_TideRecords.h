#pragma once
// The engine's marine records in the forms the prediction library reads
// (the mapping is described in MPL_TideStations.h).

#include "mpl/MDB_pub_tide.h"
#include "uut/tide/UUT_TideStation.h"
#include "uut/tide/UUT_TideStream.h"

namespace mpl::impl {

tide_constituent_record ToLibraryConstituent(const MDB_tide_constituent_type& constituent);
tide_datum_record ToLibraryDatum(const MDB_tide_ref_info_type& reference);
tide_subordinate_record ToLibraryCorrections(const MDB_tide_point_type& station);
current_correction_record ToLibraryCorrections(const MDB_current_point_type& station);
// The reference port's block is filled by the caller.
void FillStreamBlock(const MDB_tidal_stream_type& record, stream_block_type* block);

}  // namespace mpl::impl
