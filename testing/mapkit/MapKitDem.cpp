/*
 * Codes each elevation tile as a predictive bit stream and assembles a level's tile table and data
 * from the results. DemTileCode walks the samples and picks regular or run coding from the left
 * and upper neighbours, while TileEncoder holds the adaptive statistics and the bit writer.
 * Prediction uses reconstructed samples, not the input, so a decoder can repeat every choice.
 * Statistics and run state carry over from row to row, so samples must be coded in order, with a
 * fresh encoder per tile.
 */
#include "mapkit/MapKitDem.h"

#include <algorithm>
#include <cstdlib>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

namespace {

// Exponents of the run segment lengths, indexed by m_run: index 4 holds 1, a segment of 2 samples.
constexpr int kJ[33] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// Smallest n of at least 1 with 2^n >= value: 256 gives 8, 257 gives 9.
int Bits(int value) {
  int n = 1;
  while ((1 << n) < value) ++n;
  return n;
}

class TileEncoder {
 public:
  TileEncoder(int maxval, int nearBound) : m_maxval(maxval), m_near(nearBound) {
    m_bpp = Bits(maxval + 1);
    // Number of distinct quantized errors. With maxval 255 and bound 1 it is 257 / 3 + 1 = 86,
    // which needs 7 bits.
    m_range = nearBound ? (maxval + 2 * nearBound) / (2 * nearBound + 1) + 1 : maxval + 1;
    m_qbpp = Bits(m_range);
    // Longest zero prefix before Golomb escapes. For the same example it is 32 - 7 - 1 = 24, so an
    // escaped code takes 24 + 1 + 7 = 32 bits.
    m_limit = m_bpp < 8 ? 2 * m_bpp - m_qbpp + 15 : 4 * m_bpp - m_qbpp - 1;
    for (int c = 0; c < 3; ++c) {
      m_a[c] = std::max(2, (m_range + 32) >> 6);
      m_b[c] = 0;
      m_n[c] = 1;
    }
  }

  // Codes one sample against the planar prediction, using context 0. The reconstruction is taken
  // from the error before Reduce wraps it.
  void Regular(int ra, int rb, int rc, int x, std::uint16_t* out) {
    const int p = std::clamp(ra + rb - rc, 0, m_maxval);
    const int sign = ra < rb ? 1 : -1;
    int err = Quantize(sign * (x - p));
    *out = static_cast<std::uint16_t>(Fix(p + sign * err * (2 * m_near + 1)));
    err = Reduce(err);
    int k = 0;
    while ((m_n[0] << k) < m_a[0]) ++k;
    int merr = 0;
    // Interleaves signs so that small errors get small codes: 0, -1, 1 become 0, 1, 2. When the
    // lossless statistics lean negative, -1, 0, -2 become 0, 1, 2 instead.
    if (m_near == 0 && k == 0 && 2 * m_b[0] <= -m_n[0])
      merr = err >= 0 ? 2 * err + 1 : -2 * (err + 1);
    else
      merr = err >= 0 ? 2 * err : -2 * err - 1;
    Golomb(merr, k, m_limit);
    m_b[0] += err * (2 * m_near + 1);
    m_a[0] += std::abs(err);
    // Halving at 64 samples lets recent errors outweigh old ones.
    if (m_n[0] == 64) {
      m_a[0] >>= 1;
      m_b[0] >>= 1;
      m_n[0] >>= 1;
    }
    ++m_n[0];
    // Brings the error sum back into the range above -m_n[0] up to 0.
    if (m_b[0] <= -m_n[0]) {
      m_b[0] += m_n[0];
      if (m_b[0] <= -m_n[0]) m_b[0] = -m_n[0] + 1;
    } else if (m_b[0] > 0) {
      m_b[0] -= m_n[0];
      if (m_b[0] > 0) m_b[0] = 0;
    }
  }

  // A run of `count` samples; `toEnd` when it reaches the row's end.
  void Run(int count, bool toEnd) {
    // Each full segment costs a single 1 bit and moves on to the next exponent. A run of 5 from
    // index 0 uses four segments of 1, then stops at index 4 with 1 left.
    while (count >= (1 << kJ[m_run])) {
      m_bits.Put(1, 1);
      count -= 1 << kJ[m_run];
      if (m_run < 32) ++m_run;
    }
    if (toEnd) {
      // The row's end bounds the run, so a partial segment needs no length.
      if (count > 0) m_bits.Put(1, 1);
      return;
    }
    m_bits.Put(0, 1);
    if (kJ[m_run]) m_bits.Put(static_cast<std::uint32_t>(count), kJ[m_run]);
  }

  // Codes the sample that ended a run. Close neighbours select context 2 and prediction from the
  // left, others context 1 and prediction from above. Here m_b counts negative errors instead of
  // summing them.
  void Interruption(int ra, int rb, int x, std::uint16_t* out) {
    const bool type = std::abs(ra - rb) <= m_near;
    const int c = type ? 2 : 1;
    int err = 0;
    if (type) {
      err = Quantize(x - ra);
      *out = static_cast<std::uint16_t>(Fix(ra + err * (2 * m_near + 1)));
    } else {
      const int sign = rb < ra ? -1 : 1;
      err = Quantize(sign * (x - rb));
      *out = static_cast<std::uint16_t>(Fix(rb + sign * err * (2 * m_near + 1)));
    }
    err = Reduce(err);
    const int temp = m_a[c] + (type ? m_n[c] >> 1 : 0);
    int k = 0;
    while ((m_n[c] << k) < temp) ++k;
    int map = 0;
    if (k == 0 && err > 0 && 2 * m_b[c] < m_n[c])
      map = 1;
    else if (err < 0 && 2 * m_b[c] >= m_n[c])
      map = 1;
    else if (err < 0 && k != 0)
      map = 1;
    // Cannot go negative: in context 2 the sample differs from ra by more than the bound, so its
    // error is never 0.
    const int emerr = 2 * std::abs(err) - (type ? 1 : 0) - map;
    // The prefix limit shrinks by the bits that ended the run, the 0 and its remainder. That is
    // why m_run is lowered only afterwards.
    Golomb(emerr, k, m_limit - (kJ[m_run] + 1));
    if (err < 0) ++m_b[c];
    m_a[c] += (emerr + 1 - (type ? 1 : 0)) >> 1;
    if (m_n[c] == 64) {
      m_a[c] >>= 1;
      m_n[c] >>= 1;
      m_b[c] >>= 1;
    }
    ++m_n[c];
    if (m_run > 0) --m_run;
  }

  MsbBits& bits() { return m_bits; }
  int nearBound() const { return m_near; }

 private:
  // Rounds to the nearest step, handling signs apart because division truncates: with bound 1, 4
  // gives 1 and -5 gives -2.
  int Quantize(int e) const {
    if (m_near == 0) return e;
    return e > 0 ? (e + m_near) / (2 * m_near + 1) : -((m_near - e) / (2 * m_near + 1));
  }
  // Wraps the error modulo m_range into a half-open interval around 0; a range of 86 gives -43 to
  // 42.
  int Reduce(int e) const {
    if (e < 0) e += m_range;
    if (e >= (m_range + 1) / 2) e -= m_range;
    return e;
  }
  int Fix(int x) const {
    if (x < -m_near)
      x += m_range * (2 * m_near + 1);
    else if (x > m_maxval + m_near)
      x -= m_range * (2 * m_near + 1);
    return std::clamp(x, 0, m_maxval);
  }
  // Writes m >> k zeros, a 1 and the k low bits: m = 5, k = 1 gives 0011. Prefixes reaching the
  // limit are replaced by the escape form with m - 1 in m_qbpp bits.
  void Golomb(int m, int k, int limit) {
    if ((m >> k) < limit) {
      if (m >> k) m_bits.Put(0, m >> k);
      m_bits.Put(1, 1);
      if (k) m_bits.Put(static_cast<std::uint32_t>(m) & ((1u << k) - 1), k);
    } else {
      m_bits.Put(0, limit);
      m_bits.Put(1, 1);
      m_bits.Put(static_cast<std::uint32_t>(m - 1), m_qbpp);
    }
  }

  int m_maxval, m_near, m_bpp = 0, m_range = 0, m_qbpp = 0, m_limit = 0;
  int m_a[3] = {}, m_b[3] = {}, m_n[3] = {};
  int m_run = 0;
  MsbBits m_bits;
};

}  // namespace

DemCoded DemTileCode(const std::vector<std::uint16_t>& codes, int width, int height, int maxval, int nearBound) {
  TileEncoder enc(maxval, nearBound);
  // Samples sit at 1..width; index 0 is the left border.
  std::vector<std::uint16_t> prev(width + 2, 0), cur(width + 2, 0);
  DemCoded out;
  for (int r = 0; r < height; ++r) {
    cur.assign(width + 2, 0);
    // The first sample's left neighbour is the one above it; in the top row both are 0.
    cur[0] = prev[1];
    auto x = [&](int i) { return static_cast<int>(codes[static_cast<std::size_t>(r) * width + i - 1]); };
    int i = 1;
    while (i <= width) {
      const int ra = cur[i - 1], rb = prev[i], rc = prev[i - 1];
      // With close neighbours a run is tried even if the sample does not match; a count of 0 then
      // leads straight to the interruption.
      if (std::abs(rb - ra) > nearBound) {
        enc.Regular(ra, rb, rc, x(i), &cur[i]);
        ++i;
        continue;
      }
      int count = 0;
      while (i + count <= width && std::abs(x(i + count) - ra) <= nearBound) {
        cur[i + count] = static_cast<std::uint16_t>(ra);
        ++count;
      }
      const bool toEnd = i + count > width;
      enc.Run(count, toEnd);
      i += count;
      if (toEnd) break;
      enc.Interruption(cur[i - 1], prev[i], x(i), &cur[i]);
      ++i;
    }
    out.decoded.insert(out.decoded.end(), cur.begin() + 1, cur.begin() + 1 + width);
    prev = cur;
  }
  out.bytes = enc.bits().bytes();
  return out;
}

void SetDemTiles(DemLevel& level, const std::vector<DemTileSpec>& tiles) {
  // Flags 13 give 2-byte offsets, bases and ranges and no flags byte, 6 bytes in all.
  const int offsetBytes = (level.tileFlags & 3) + 1, baseBytes = ((level.tileFlags >> 2) & 1) + 1,
            rangeBytes = ((level.tileFlags >> 3) & 1) + 1, flagBytes = (level.tileFlags >> 4) & 1;
  const int size = level.tileRecordSize ? level.tileRecordSize : offsetBytes + baseBytes + rangeBytes + flagBytes;
  level.tileRecordSize = static_cast<std::uint16_t>(size);
  level.table.clear();
  level.data.clear();
  const std::size_t columns = level.columnsMinus1 + 1, rows = level.rowsMinus1 + 1;
  for (std::size_t n = 0; n < tiles.size(); ++n) {
    const DemTileSpec& t = tiles[n];
    // Tiles in the last column or row take the level's separate edge sizes.
    const bool lastColumn = n % columns + 1 == columns, lastRow = n / columns + 1 == rows;
    const int width = static_cast<int>(lastColumn ? level.lastColWidthMinus1 + 1 : level.tileWidth);
    const int height = static_cast<int>(lastRow ? level.lastRowHeightMinus1 + 1 : level.tileHeight);
    Bytes record;
    // The offset must be taken before this tile's data is appended.
    Append(record, level.data.size(), offsetBytes);
    Append(record, static_cast<std::uint16_t>(t.base), baseBytes);
    Append(record, t.range, rangeBytes);
    if (flagBytes) Append(record, t.flags.value_or(0), 1);
    record.resize(static_cast<std::size_t>(size), '\0');
    level.table += record;
    // Raw data wins over codes, even with range 0. A flat tile without it adds no data, so the
    // next tile gets the same offset.
    if (t.raw) {
      level.data += *t.raw;
    } else if (t.range) {
      level.data += DemTileCode(t.codes, width, height, t.range, level.nearBound).bytes;
    }
  }
}

}  // namespace mapkit
