/*
 * Turns a flat list of transmitters in degrees and microseconds into tables in radians, and pairs
 * chain and station numbers with their GRIs and display names. The chain number ties everything
 * together: it is the first column of a row, the position in the GRI list and the offset into the
 * string resources. Each table is a function-local static, built once on the first call and then
 * handed out by const reference, so references stay valid until the program's statics are
 * destroyed. The two position lookups check their arguments and then index the shared tables
 * directly.
 */
#include "geo/GEO_LoranTDNames.h"

#include <array>

#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

// Lies outside the slot range 0 to 4, so a master row can't be taken for a secondary. It must
// never be used as an index.
constexpr int kMaster = -1;
// Plain int copies of the slot numbers, short enough to keep the table readable. Their values are
// array offsets in GetTables, so they have to stay the enum's values.
constexpr int kStationV = kLoranStationV;
constexpr int kStationW = kLoranStationW;
constexpr int kStationX = kLoranStationX;
constexpr int kStationY = kLoranStationY;
constexpr int kStationZ = kLoranStationZ;

// One line of the source table, in the units people read and check. GetTables converts these to
// radians, and the rest of the code sees just the converted values.
struct Row_t {
  // Must be 0 to 29: it indexes std::array through operator[], which does not check its range.
  int chain;
  int station;  // kMaster or a slot
  double latitude;   // degrees, north positive
  double longitude;  // degrees, east positive
  // The delay belongs to the pair of chain and transmitter, not to the transmitter: the one at
  // 46.775635, -53.174335 has 28755.02 in chain 1 and 12037.49 in chain 9.
  double delay;      // microseconds; 0 for masters
};

// Every transmitter of every chain. A transmitter that serves several chains
// appears once per chain, with that chain's own coordinates.
constexpr Row_t kRows[] = {
        {0, kMaster, 21.485566, 86.921667, 0},
        {0, kStationW, 22.171667, 88.206944, 18510.68},
        {0, kStationX, 20.446667, 85.829722, 36542.75},
        {1, kMaster, 46.807585, -67.926989, 0},
        {1, kStationX, 41.253346, -69.977371, 13131.88},
        {1, kStationY, 46.775635, -53.174335, 28755.02},
        {1, kStationZ, 52.376459, -55.707739, 41594.59},
        {2, kMaster, 53.129884, 157.69525, 0},
        {2, kStationW, 52.828926, 173.180424, 14467.56},
        {2, kStationX, 51.078556, 142.701375, 31506.50},
        {3, kMaster, 51.966354, -122.367135, 0},
        {3, kStationX, 55.43915, -131.255304, 13343.60},
        {3, kStationY, 47.06336, -119.74416, 28927.36},
        {3, kStationZ, 50.60829, -127.357914, 42266.63},
        {4, kMaster, 23.003889, 71.5275, 0},
        {4, kStationW, 20.951944, 70.336944, 13862.41},
        {4, kStationX, 20.761111, 73.038056, 40977.61},
        {5, kMaster, 49.148673, -1.50473, 0},
        {5, kStationX, 43.73975, -1.38044, 13000.00},
        {5, kStationY, 52.584167, -9.818333, 27300.00},
        {5, kStationZ, 54.808326, 8.293571, 42100.00},
        {6, kMaster, 23.967735, 111.719527, 0},
        {6, kStationX, 23.723873, 116.895785, 14464.69},
        {6, kStationY, 22.543181, 107.222685, 26925.76},
        {7, kMaster, 68.63506, 14.463153, 0},
        {7, kStationX, 70.914299, -8.732368, 14100.00},
        {7, kStationY, 70.845282, 29.20444, 29100.00},
        {8, kMaster, 20.467229, 44.581359, 0},
        {8, kStationW, 24.833786, 50.570159, 13620.00},
        {8, kStationX, 23.810264, 42.855051, 27265.00},
        {8, kStationY, 28.154444, 34.761261, 41414.00},
        {8, kStationZ, 16.43223, 42.801357, 57554.00},
        {9, kMaster, 49.331547, -54.861825, 0},
        {9, kStationW, 46.775635, -53.174335, 12037.49},
        {9, kStationX, 52.376459, -55.707739, 26148.01},
        {10, kMaster, 37.064379, 122.323876, 0},
        {10, kStationX, 31.068871, 118.886007, 13459.70},
        {10, kStationY, 42.719878, 129.107559, 30852.32},
        {11, kMaster, 54.808326, 8.293571, 0},
        {11, kStationX, 49.148673, -1.50473, 14100.00},
        {11, kStationY, 61.297065, 4.696283, 29500.00},
        {12, kMaster, 51.078556, 142.701376, 0},
        {12, kStationW, 53.129884, 157.69525, 14506.50},
        {12, kStationX, 44.533251, 131.639834, 33678.00},
        {12, kStationY, 42.743671, 143.719377, 49104.15},
        {12, kStationZ, 59.417236, 143.089699, 64102.05},
        {13, kMaster, 63.328579, -142.808707, 0},
        {13, kStationX, 57.438973, -152.369641, 13804.45},
        {13, kStationY, 55.43915, -131.255304, 29651.14},
        {13, kStationZ, 65.244548, -166.886666, 47932.52},
        {14, kMaster, 62.29992, -7.073884, 0},
        {14, kStationW, 54.808323, 8.293574, 30065.64},
        {14, kStationX, 68.635058, 14.463209, 15048.10},
        {14, kStationY, 64.907402, -23.922554, 48944.53},
        {14, kStationZ, 70.914628, -8.732816, 63216.30},
        {15, kMaster, 30.994131, -85.169096, 0},
        {15, kStationW, 30.725875, -90.828624, 12809.54},
        {15, kStationX, 26.531984, -97.833205, 27443.38},
        {15, kStationY, 27.032924, -80.114688, 45201.88},
        {15, kStationZ, 34.062836, -77.912806, 61542.72},
        {16, kMaster, 38.872419, 16.718531, 0},
        {16, kStationX, 35.522476, 12.525222, 12755.98},
        {16, kStationY, 40.972518, 27.867243, 32273.29},
        {16, kStationZ, 42.060175, 3.204463, 50999.71},
        {17, kMaster, 53.130722, 34.912444, 0},
        {17, kStationW, 61.759, 33.694556, 13217.21},
        {17, kStationX, 53.132, 25.396111, 27125.00},
        {17, kStationY, 44.889056, 33.875583, 53070.25},
        {17, kStationZ, 53.288222, 48.114833, 67941.60},
        {18, kMaster, 48.744053, -109.981559, 0},
        {18, kStationW, 48.613874, -94.554976, 14786.56},
        {18, kStationX, 44.00314, -105.623304, 29084.44},
        {18, kStationY, 51.966354, -122.367135, 45171.62},
        {19, kMaster, 31.068871, 118.886007, 0},
        {19, kStationX, 23.723873, 116.895785, 13795.52},
        {19, kStationY, 37.064379, 122.323876, 31459.70},
        {20, kMaster, 23.810264, 42.855051, 0},
        {20, kStationW, 24.833786, 50.570159, 13645.00},
        {20, kStationX, 20.467229, 44.581359, 27265.00},
        {20, kStationY, 28.154444, 34.761262, 42645.00},
        {20, kStationZ, 16.43223, 42.801357, 58790.00},
        {21, kMaster, 34.403318, 139.272076, 0},
        {21, kStationW, 26.606955, 128.149144, 15580.86},
        {21, kStationX, 24.285558, 153.981605, 36051.53},
        {21, kStationY, 42.743671, 143.719377, 53349.53},
        {21, kStationZ, 36.184847, 129.340956, 73085.64},
        {22, kMaster, 39.852127, -87.486552, 0},
        {22, kStationW, 30.994131, -85.169098, 14355.11},
        {22, kStationX, 42.714088, -76.825919, 31162.06},
        {22, kStationY, 48.613874, -94.554976, 47753.74},
        {22, kStationZ, 36.505773, -102.899858, 63669.46},
        {23, kMaster, 62.299954, -7.073911, 0},
        {23, kStationW, 70.914299, -8.732368, 14200.00},
        {23, kStationX, 68.63506, 14.463153, 28000.00},
        {23, kStationY, 61.297065, 4.696283, 41100.00},
        {23, kStationZ, 52.584167, -9.818333, 55700.00},
        {24, kMaster, 36.505773, -102.899858, 0},
        {24, kStationV, 44.00314, -105.623304, 13884.48},
        {24, kStationW, 35.321751, -114.804689, 28611.81},
        {24, kStationX, 32.071703, -106.867886, 42044.93},
        {24, kStationY, 26.531984, -97.833205, 56024.80},
        {24, kStationZ, 30.725875, -90.828624, 69304.00},
        {25, kMaster, 36.184847, 129.340956, 0},
        {25, kStationW, 35.039999, 126.540915, 11946.97},
        {25, kStationX, 26.606955, 128.149144, 25565.52},
        {25, kStationY, 34.403318, 139.272076, 40085.64},
        {25, kStationZ, 44.533251, 131.639834, 54162.44},
        {26, kMaster, 39.551872, -118.832171, 0},
        {26, kStationW, 47.06336, -119.74416, 13796.90},
        {26, kStationX, 38.782531, -122.495549, 28094.50},
        {26, kStationY, 35.321751, -114.804689, 41967.30},
        {27, kMaster, 42.714088, -76.825919, 0},
        {27, kStationW, 46.807585, -67.926989, 13797.20},
        {27, kStationX, 41.253346, -69.977371, 26969.93},
        {27, kStationY, 34.062836, -77.912806, 42221.65},
        {27, kStationZ, 39.852127, -87.486552, 57162.06},
        {28, kMaster, 64.907402, -23.922554, 0},
        {28, kStationW, 59.988152, -45.174143, 15068.03},
        {28, kStationX, 62.29992, -7.073884, 32944.54},
        {29, kMaster, 57.153431, -170.251735, 0},
        {29, kStationX, 52.828926, 173.180424, 14875.25},
        {29, kStationY, 65.244548, -166.886666, 32068.95},
        {29, kStationZ, 57.438973, -152.369641, 46590.45},
};

// The converted data. Masters have one entry per chain; secondaries lie in one flat array of 30 x
// 5 = 150 entries, five in a row for each chain, with slot V first.
struct Tables_t {
  std::array<RadianPosition_t, kLoranChainCount> masters;
  std::array<LoranSecondary_t, kLoranChainCount * kLoranStationCount> secondaries;
};

const Tables_t& GetTables() {
  // The lambda runs on the first call, and the language makes concurrent first callers wait until
  // it is done. Later calls return the finished tables without converting again.
  static const Tables_t tables = [] {
    Tables_t t;
    // The rows list just the stations that exist, so all slots are marked empty first and the loop
    // overwrites the used ones. Chain 0 has rows for W and X; its V, Y and Z keep the marker.
    // Without this fill those slots would hold indeterminate values.
    t.secondaries.fill(LoranSecondary_t{kLoranNoStation, kLoranNoStation, kLoranNoStation});
    for (const Row_t& row : kRows) {
      // Degrees become radians here, once, so lookups need no conversion: 21.485566 degrees is
      // stored as about 0.375.
      const double latitude = row.latitude / kDegreesPerRadian;
      const double longitude = row.longitude / kDegreesPerRadian;
      if (row.station == kMaster) {
        // A master's delay column is not read. Each of the 30 chains needs exactly one such row,
        // or its entry here would not hold a real position.
        t.masters[row.chain] = RadianPosition_t(latitude, longitude);
      } else {
        // The index must match the one in GetLoranSecondary. Chain 1, station X goes to 1 x 5 + 2
        // = 7, and its delay of 13131.88 microseconds becomes about 0.617 radians, the same unit
        // as an arc on the sphere. A second row for the same chain and slot would replace the
        // first without notice.
        t.secondaries[row.chain * kLoranStationCount + row.station] =
            LoranSecondary_t{latitude, longitude, row.delay * kLoranRadiansPerMicrosecond};
      }
    }
    return t;
  }();
  return tables;
}

}  // namespace

const std::map<LoranChainType_t, std::int32_t>& GetLoranChainGris() {
  static const std::map<LoranChainType_t, std::int32_t> gris = [] {
    // The position in this list is the chain number: 5543 is chain 0 and 9990 is chain 29. A new
    // chain in the middle shifts all later numbers, so the rows of kRows, the name resources and
    // the chain limits have to move with it. A list that is too short would compile and leave
    // zeros at its end.
    const std::int32_t values[kLoranChainCount] = {5543, 5930, 5980, 5990, 6042, 6731, 6780, 7001, 7030, 7270,
                                                   7430, 7499, 7950, 7960, 7970, 7980, 7990, 8000, 8290, 8390,
                                                   8830, 8930, 8970, 9007, 9610, 9930, 9940, 9960, 9980, 9990};
    std::map<LoranChainType_t, std::int32_t> m;
    for (int chain = 0; chain < kLoranChainCount; ++chain) m.emplace(static_cast<LoranChainType_t>(chain), values[chain]);
    return m;
  }();
  return gris;
}

// Loads the texts on the first call and keeps them, so later calls touch no resources. If a load
// throws, the map does not count as built and the next call tries again.
const std::map<LoranChainType_t, std::wstring>& GetLoranChainNames() {
  static const std::map<LoranChainType_t, std::wstring> names = [] {
    std::map<LoranChainType_t, std::wstring> m;
    for (int chain = 0; chain < kLoranChainCount; ++chain) {
      // The names must sit in the string table as an unbroken run in chain order: 5328 for chain 0
      // up to 5357 for chain 29. The station names begin right after it.
      m.emplace(static_cast<LoranChainType_t>(chain),
                win::ResourceString_t(5328 + chain, __FILE__, __LINE__).Get());
    }
    return m;
  }();
  return names;
}

// Works like the chain names, with one text per slot. All five slots are listed here, whether or
// not a given chain uses them; that question is settled by the secondary table.
const std::map<LoranStationType_t, std::wstring>& GetLoranStationNames() {
  static const std::map<LoranStationType_t, std::wstring> names = [] {
    std::map<LoranStationType_t, std::wstring> m;
    for (int slot = 0; slot < kLoranStationCount; ++slot) {
      // Slot V reads string 5358 and slot Z string 5362, so these five must also stay together and
      // in slot order.
      m.emplace(static_cast<LoranStationType_t>(slot), win::ResourceString_t(5358 + slot, __FILE__, __LINE__).Get());
    }
    return m;
  }();
  return names;
}

const RadianPosition_t& GetLoranMaster(LoranChainType_t chain) {
  // The array access below checks nothing, so a number cast to the enum from outside has to be
  // stopped here.
  glo::Assert(IsLoranChain(chain), __FILE__, __LINE__);
  return GetTables().masters[chain];
}

const LoranSecondary_t& GetLoranSecondary(LoranChainType_t chain, LoranStationType_t slot) {
  // Both parts are needed. Slot 5 of chain 0 would give index 5, which is inside the array but is
  // station V of chain 1, so a wrong slot would return another chain's data.
  glo::Assert(IsLoranChain(chain) && IsLoranStation(slot), __FILE__, __LINE__);
  // The entry may be an empty slot. Callers have to compare it with kLoranNoStation before using
  // it as a position, because 4294967295.0 is no angle.
  return GetTables().secondaries[chain * kLoranStationCount + slot];
}

}  // namespace geo
