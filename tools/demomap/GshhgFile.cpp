/*
 * Loads the binned shoreline and border netCDF files into a GshhgFile_t and answers where a bin
 * lies and what level its corners have. ReadShorelines and ReadBorders take the same path:
 * ReadGrid first, since the stated counts it stores are what the later arrays are measured
 * against, then the segments, then ReadBins, and last ValidateGshhg, which needs both lists
 * filled. The two readers differ in how the file packs a segment and in whether bins carry corner
 * levels. Disagreement between arrays ends in a GshhgError_t, so a returned file can be indexed
 * from bin to segment to point without further range checks.
 */
#include "GshhgFile.h"

#include <netcdf.h>

#include <algorithm>

namespace demomap {

namespace {

// Owns one open netCDF handle for the length of a read. Copying is deleted because two owners
// would close the same id twice.
class NcFile_t {
 public:
  explicit NcFile_t(const std::string& path) : m_path(path) {
    if (nc_open(path.c_str(), NC_NOWRITE, &m_id) != NC_NOERR)
      throw GshhgError_t("cannot open " + path + " (install gmt-gshhg-low)");
  }
  // Does not run when the constructor throws, so nc_close is called only on an id that nc_open
  // gave.
  ~NcFile_t() { nc_close(m_id); }
  NcFile_t(const NcFile_t&) = delete;
  NcFile_t& operator=(const NcFile_t&) = delete;

  // Accepts one-dimensional variables only, so that the buffer Read sizes from this length holds
  // everything the nc_get_var call writes.
  std::size_t Length(const char* name) const {
    int var = Var(name), dims = 0, dim = 0;
    std::size_t length = 0;
    if (nc_inq_varndims(m_id, var, &dims) != NC_NOERR || dims != 1 || nc_inq_vardimid(m_id, var, &dim) != NC_NOERR ||
        nc_inq_dimlen(m_id, dim, &length) != NC_NOERR)
      throw GshhgError_t(m_path + ": " + name + " is not a list");
    return length;
  }
  // T picks the netCDF call, and the library converts from the stored type. A value that does not
  // fit T makes the call return an error, which ends in the throw below. T is int, short, signed
  // char or double, as the last branch needs a double buffer.
  template <class T>
  std::vector<T> Read(const char* name) const {
    std::vector<T> values(Length(name));
    int status = NC_NOERR;
    if (values.empty()) return values;
    if constexpr (std::is_same_v<T, int>)
      status = nc_get_var_int(m_id, Var(name), values.data());
    else if constexpr (std::is_same_v<T, short>)
      status = nc_get_var_short(m_id, Var(name), values.data());
    else if constexpr (std::is_same_v<T, signed char>)
      status = nc_get_var_schar(m_id, Var(name), values.data());
    else
      status = nc_get_var_double(m_id, Var(name), values.data());
    if (status != NC_NOERR) throw GshhgError_t(m_path + ": cannot read " + name);
    return values;
  }
  // The file's single numbers are lists of length one, so they go through Read as well.
  int Scalar(const char* name) const {
    const std::vector<int> v = Read<int>(name);
    if (v.size() != 1) throw GshhgError_t(m_path + ": " + name + " is not one number");
    return v[0];
  }
  const std::string& Path() const { return m_path; }

 private:
  int Var(const char* name) const {
    int var = 0;
    if (nc_inq_varid(m_id, name, &var) != NC_NOERR) throw GshhgError_t(m_path + ": no variable " + name);
    return var;
  }
  std::string m_path;
  int m_id = -1;
};

void ReadGrid(const NcFile_t& nc, GshhgFile_t& f) {
  f.binSizeMinutes = nc.Scalar("Bin_size_in_minutes");
  f.binsPerRow = nc.Scalar("N_bins_in_360_longitude_range");
  f.binsPerColumn = nc.Scalar("N_bins_in_180_degree_latitude_range");
  f.statedBins = nc.Scalar("N_bins_in_file");
  f.statedSegments = nc.Scalar("N_segments_in_file");
  f.statedPoints = nc.Scalar("N_points_in_file");
  // The signs are tested too, because two negative factors would also give the right product, and
  // BinSouth and BinWest divide by binsPerRow. Bins of 1200 minutes need 18 in a row (21600) and 9
  // in a column (10800), 162 in all.
  if (f.binSizeMinutes <= 0 || f.binsPerRow <= 0 || f.binsPerColumn <= 0 ||
      f.binSizeMinutes * f.binsPerRow != 360 * 60 || f.binSizeMinutes * f.binsPerColumn != 180 * 60 ||
      f.statedBins != f.binsPerRow * f.binsPerColumn)
    throw GshhgError_t(nc.Path() + ": the bin grid does not cover the world");
  // Offsets are unsigned 16-bit values stored as netCDF short.
  const std::vector<short> lon = nc.Read<short>("Relative_longitude_from_SW_corner_of_bin");
  const std::vector<short> lat = nc.Read<short>("Relative_latitude_from_SW_corner_of_bin");
  if (lon.size() != lat.size() || lon.size() != static_cast<std::size_t>(f.statedPoints))
    throw GshhgError_t(nc.Path() + ": the point arrays do not agree");
  f.lon.assign(lon.size(), 0);
  f.lat.assign(lat.size(), 0);
  for (std::size_t i = 0; i < lon.size(); ++i) {
    // An offset of 40000 arrives as -25536, and the cast brings back 40000.
    f.lon[i] = static_cast<std::uint16_t>(lon[i]);
    f.lat[i] = static_cast<std::uint16_t>(lat[i]);
  }
}

// Needs statedBins from ReadGrid. A null levels means the file has no corner levels, and every bin
// then gets 0.
void ReadBins(const NcFile_t& nc, GshhgFile_t& f, const std::vector<short>* levels) {
  const std::vector<int> first = nc.Read<int>("Id_of_first_segment_in_a_bin");
  const std::vector<short> count = nc.Read<short>("N_segments_in_a_bin");
  if (first.size() != static_cast<std::size_t>(f.statedBins) || count.size() != first.size() ||
      (levels && levels->size() != first.size()))
    throw GshhgError_t(nc.Path() + ": the bin arrays do not agree");
  f.bins.resize(first.size());
  for (std::size_t b = 0; b < first.size(); ++b) {
    // Tested before the cast to unsigned, which would turn -1 into 4294967295.
    if (first[b] < 0) throw GshhgError_t(nc.Path() + ": bin " + std::to_string(b) + " starts before the segments");
    f.bins[b] = Bin_t{static_cast<std::uint32_t>(first[b]), static_cast<std::uint16_t>(count[b]),
                      levels ? static_cast<std::uint16_t>((*levels)[b]) : std::uint16_t(0)};
  }
}

}  // namespace

// Rows count from the north pole down, hence row + 1 for the southern edge. With 20-degree bins,
// 18 to a row, bin 20 is in row 1 and starts at 90 - 2 * 20 = 50 degrees.
double GshhgFile_t::BinSouth(std::size_t bin) const {
  const std::size_t row = bin / static_cast<std::size_t>(binsPerRow);
  return 90.0 - static_cast<double>(row + 1) * BinSize();
}

// Columns run eastward from 0, so the result stays below 360 and is never negative: bin 20 of that
// grid is in column 2, at 40 degrees.
double GshhgFile_t::BinWest(std::size_t bin) const {
  return static_cast<double>(bin % static_cast<std::size_t>(binsPerRow)) * BinSize();
}

// Works on the filled structure alone, not on the stated counts.
void ValidateGshhg(const GshhgFile_t& f, const std::string& name) {
  if (f.binsPerRow <= 0 || f.binSizeMinutes <= 0 || f.lon.size() != f.lat.size() ||
      f.bins.size() != std::size_t(f.binsPerRow) * std::size_t(std::max(f.binsPerColumn, 0)))
    throw GshhgError_t(name + ": the bin grid does not agree with the bins");
  for (std::size_t b = 0; b < f.bins.size(); ++b) {
    // Summed in 64 bits, as a 32-bit sum could wrap round to a small number and pass. An empty bin
    // may name the position just past the last segment.
    if (std::uint64_t(f.bins[b].firstSegment) + f.bins[b].segments > f.segments.size())
      throw GshhgError_t(name + ": bin " + std::to_string(b) + " names segments past the end");
  }
  for (std::size_t s = 0; s < f.segments.size(); ++s) {
    const Segment_t& seg = f.segments[s];
    // A segment needs two points to be a line.
    if (seg.points < 2 || std::uint64_t(seg.firstPoint) + seg.points > f.lon.size())
      throw GshhgError_t(name + ": segment " + std::to_string(s) + " names points past the end");
  }
}

// Four levels of three bits each, corner 0 in the highest. For the word 528 (octal 1020) corners 0
// to 3 give 1, 0, 2, 0. The corner must be 0 to 3.
int GshhgFile_t::CornerLevel(std::uint16_t levels, int corner) { return (levels >> (9 - 3 * corner)) & 7; }

GshhgFile_t ReadShorelines(const std::string& path) {
  const NcFile_t nc(path);
  GshhgFile_t f;
  ReadGrid(nc, f);
  const std::vector<int> word = nc.Read<int>("Embedded_npts_levels_exit_entry_for_a_segment");
  const std::vector<int> firstPoint = nc.Read<int>("Id_of_first_point_in_a_segment");
  const std::vector<int> polygon = nc.Read<int>("Id_of_GSHHS_ID");
  const std::vector<signed char> ant = nc.Read<signed char>("Embedded_ANT_flag");
  if (word.size() != static_cast<std::size_t>(f.statedSegments) || firstPoint.size() != word.size() ||
      polygon.size() != word.size() || ant.size() != word.size())
    throw GshhgError_t(path + ": the segment arrays do not agree");
  f.parents = nc.Read<int>("Id_of_parent_polygons");
  f.areas = nc.Read<double>("The_km_squared_area_of_polygons");
  if (f.parents.size() != f.areas.size()) throw GshhgError_t(path + ": the polygon arrays do not agree");
  f.segments.resize(word.size());
  for (std::size_t s = 0; s < word.size(); ++s) {
    // Unsigned, so that the shift by 9 brings in zeros and not copies of the sign bit. The word
    // 2692 is 5 * 512 + 2 * 64 + 4: five points, level 2, closed.
    const std::uint32_t w = static_cast<std::uint32_t>(word[s]);
    Segment_t& seg = f.segments[s];
    if (firstPoint[s] < 0) throw GshhgError_t(path + ": segment " + std::to_string(s) + " starts before the points");
    seg.firstPoint = static_cast<std::uint32_t>(firstPoint[s]);
    seg.points = w >> 9;
    seg.level = static_cast<int>((w >> 6) & 7);
    // The value 4 in the lowest three bits marks a ring that lies within its bin.
    seg.closed = (w & 7) == 4;
    seg.antarctic = ant[s] != 0;
    seg.polygon = polygon[s];
  }
  const std::vector<short> levels = nc.Read<short>("Embedded_node_levels_in_a_bin");
  ReadBins(nc, f, &levels);
  ValidateGshhg(f, path);
  return f;
}

// Border files keep point count and level in arrays of their own instead of one packed word, and
// give no polygon, Antarctic or closed data, so those fields are left as Segment_t starts them.
GshhgFile_t ReadBorders(const std::string& path) {
  const NcFile_t nc(path);
  GshhgFile_t f;
  ReadGrid(nc, f);
  const std::vector<short> points = nc.Read<short>("N_points_for_a_segment");
  const std::vector<short> level = nc.Read<short>("Hierarchial_level_of_a_segment");
  const std::vector<int> firstPoint = nc.Read<int>("Id_of_first_point_in_a_segment");
  if (points.size() != static_cast<std::size_t>(f.statedSegments) || level.size() != points.size() ||
      firstPoint.size() != points.size())
    throw GshhgError_t(path + ": the segment arrays do not agree");
  f.segments.resize(points.size());
  for (std::size_t s = 0; s < points.size(); ++s) {
    if (firstPoint[s] < 0) throw GshhgError_t(path + ": segment " + std::to_string(s) + " starts before the points");
    f.segments[s].firstPoint = static_cast<std::uint32_t>(firstPoint[s]);
    // Through 16 unsigned bits first: a count above 32767 is negative as a short, and widening it
    // directly would give a number in the billions.
    f.segments[s].points = static_cast<std::uint16_t>(points[s]);
    f.segments[s].level = level[s];
  }
  ReadBins(nc, f, nullptr);
  ValidateGshhg(f, path);
  return f;
}

}  // namespace demomap
