#include "uut/tide/UUT_TideConstituents.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "uut/UUT_Angle.h"
#include "uut/tide/UUT_TideAngle.h"

namespace {

struct tdc_term {
  std::uint8_t slot;
  std::int8_t value;
};

constexpr tdc_term tT(int n) { return {0, static_cast<std::int8_t>(n)}; }
constexpr tdc_term ts(int n) { return {1, static_cast<std::int8_t>(n)}; }
constexpr tdc_term th(int n) { return {2, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tp(int n) { return {3, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tp1(int n) { return {4, static_cast<std::int8_t>(n)}; }
// A phase constant in hundredths of a turn.
constexpr tdc_term tc(int n) { return {5, static_cast<std::int8_t>(n)}; }
constexpr tdc_term txi(int n) { return {6, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tnu(int n) { return {7, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tnup(int n) { return {8, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tnupp(int n) { return {9, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tQ(int n) { return {10, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tR(int n) { return {11, static_cast<std::int8_t>(n)}; }

// The base constituents in the order of the base list.
constexpr tdc_term tO1(int n) { return {0, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tK1(int n) { return {1, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tP1(int n) { return {2, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tM2(int n) { return {3, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tS2(int n) { return {4, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tN2(int n) { return {5, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tL2(int n) { return {6, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tK2(int n) { return {7, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tQ1(int n) { return {8, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tNU2(int n) { return {9, static_cast<std::int8_t>(n)}; }
constexpr tdc_term tM3(int n) { return {10, static_cast<std::int8_t>(n)}; }

// Terms may be given in any order; the record holds them in slot order.
constexpr tide_def_type tdc_pack(std::uint8_t combination, std::uint8_t formula, std::initializer_list<tdc_term> terms) {
  tide_def_type d{0, combination, formula, {}};
  for (const auto& t : terms) d.mask = static_cast<std::uint16_t>(d.mask | (1u << t.slot));
  int k = 0;
  for (std::uint8_t slot = 0; slot < 12; ++slot) {
    for (const auto& t : terms) {
      if (t.slot == slot) d.coef[k++] = t.value;
    }
  }
  if (formula != 0) d.mask = static_cast<std::uint16_t>(d.mask | (1u << 12));
  return d;
}

constexpr tide_def_type tdc_main(std::uint8_t formula, std::initializer_list<tdc_term> terms) {
  return tdc_pack(0, formula, terms);
}
constexpr tide_def_type tdc_comb(std::initializer_list<tdc_term> terms) { return tdc_pack(1, 0, terms); }

// Definitions of the eleven base constituents (Schureman's Table 2 forms:
// Doodson coefficients on T, s, h, p, p1, the phase constant, the u terms and
// the nodal formula).
constexpr tide_def_type tdc_base[tide_base_count] = {
    tdc_main(3, {tT(1), ts(-2), th(1), tc(25), txi(2), tnu(-1)}),                     // O1
    tdc_main(12, {tT(1), th(1), tc(-25), tnup(-1)}),                                  // K1
    tdc_main(0, {tT(1), th(-1), tc(25)}),                                             // P1
    tdc_main(6, {tT(2), ts(-2), th(2), txi(2), tnu(-2)}),                             // M2
    tdc_main(0, {tT(2)}),                                                             // S2
    tdc_main(6, {tT(2), ts(-3), th(2), tp(1), txi(2), tnu(-2)}),                      // N2
    tdc_main(11, {tT(2), ts(-1), th(2), tp(-1), tc(50), txi(2), tnu(-2), tR(-1)}),    // L2
    tdc_main(13, {tT(2), th(2), tnupp(-1)}),                                          // K2
    tdc_main(3, {tT(1), ts(-3), th(1), tp(1), tc(25), txi(2), tnu(-1)}),              // Q1
    tdc_main(6, {tT(2), ts(-3), th(4), tp(-1), txi(2), tnu(-2)}),                     // NU2
    tdc_main(9, {tT(3), ts(-3), th(3), txi(3), tnu(-3)}),                             // M3
};

// The table rows. Rows 0-36 are the national harmonic constants' 37 in their
// usual order, main rows from Schureman's definitions and the overtides and
// compounds as combinations. Rows 37-202 are identified by their speeds and
// each comment names the constituent the row is. A name says how a compound
// is built (2MNLS6 is 2 M2 + N2 + L2 - S2), and two rows of one speed are two
// constituents: 3MS2 and MLN2S2 move at the same rate but differ in phase
// and nodal factor. Astronomical constituents (SIG1, MP1, EPS2, MSM, ...) are
// main rows with their Doodson numbers, phase constant and Schureman's u and
// f, not compounds of similar speed, whose nodal terms would be wrong.
constexpr tide_def_type tdc_rows[tide_constituent_count] = {
    /* 0 M2 */ tdc_comb({tM2(1)}),
    /* 1 S2 */ tdc_comb({tS2(1)}),
    /* 2 N2 */ tdc_comb({tN2(1)}),
    /* 3 K1 */ tdc_comb({tK1(1)}),
    /* 4 M4 */ tdc_comb({tM2(2)}),
    /* 5 O1 */ tdc_comb({tO1(1)}),
    /* 6 M6 */ tdc_comb({tM2(3)}),
    /* 7 MK3 */ tdc_comb({tK1(1), tM2(1)}),
    /* 8 S4 */ tdc_comb({tS2(2)}),
    /* 9 MN4 */ tdc_comb({tM2(1), tN2(1)}),
    /* 10 NU2 */ tdc_comb({tNU2(1)}),
    /* 11 S6 */ tdc_comb({tS2(3)}),
    /* 12 MU2 */ tdc_main(6, {tT(2), ts(-4), th(4), txi(2), tnu(-2)}),
    /* 13 2N2 */ tdc_main(6, {tT(2), ts(-4), th(2), tp(2), txi(2), tnu(-2)}),
    /* 14 OO1 */ tdc_main(5, {tT(1), ts(2), th(1), tc(-25), txi(-2), tnu(-1)}),
    /* 15 LAM2 */ tdc_main(6, {tT(2), ts(-1), tp(1), tc(50), txi(2), tnu(-2)}),
    /* 16 S1 */ tdc_main(0, {tT(1)}),
    /* 17 M1 */ tdc_main(10, {tT(1), ts(-1), th(1), tc(-25), txi(1), tnu(-1), tQ(1)}),
    /* 18 J1 */ tdc_main(4, {tT(1), ts(1), th(1), tp(-1), tc(-25), tnu(-1)}),
    /* 19 MM */ tdc_main(1, {ts(1), tp(-1)}),
    /* 20 SSA */ tdc_main(0, {th(2)}),
    /* 21 SA */ tdc_main(0, {th(1)}),
    /* 22 MSF */ tdc_main(6, {ts(2), th(-2), txi(-2), tnu(2)}),
    /* 23 MF */ tdc_main(2, {ts(2), txi(-2)}),
    /* 24 RHO */ tdc_main(3, {tT(1), ts(-3), th(3), tp(-1), tc(25), txi(2), tnu(-1)}),
    /* 25 Q1 */ tdc_comb({tQ1(1)}),
    /* 26 T2 */ tdc_main(0, {tT(2), th(-1), tp1(1)}),
    /* 27 R2 */ tdc_main(0, {tT(2), th(1), tp1(-1), tc(50)}),
    /* 28 2Q1 */ tdc_main(3, {tT(1), ts(-4), th(1), tp(2), tc(25), txi(2), tnu(-1)}),
    /* 29 P1 */ tdc_comb({tP1(1)}),
    /* 30 2SM2 */ tdc_comb({tM2(-1), tS2(2)}),
    /* 31 M3 */ tdc_comb({tM3(1)}),
    /* 32 L2 */ tdc_comb({tL2(1)}),
    /* 33 2MK3 */ tdc_comb({tK1(-1), tM2(2)}),
    /* 34 K2 */ tdc_comb({tK2(1)}),
    /* 35 M8 */ tdc_comb({tM2(4)}),
    /* 36 MS4 */ tdc_comb({tM2(1), tS2(1)}),
    /* 37 SIG1 12.9271398 */ tdc_main(3, {tT(1), ts(-4), th(3), tc(25), txi(2), tnu(-1)}),
    /* 38 MP1 14.0251729 */ tdc_main(4, {tT(1), ts(-2), th(3), tc(-25), tnu(-1)}),
    /* 39 CHI1 14.5695476 */ tdc_main(4, {tT(1), ts(-1), th(3), tp(-1), tc(-25), tnu(-1)}),
    /* 40 2PO1 15.9748271 */ tdc_comb({tO1(-1), tP1(2)}),
    /* 41 SO1 16.0569644 */ tdc_main(4, {tT(1), ts(2), th(-1), tc(-25), tnu(-1)}),
    /* 42 MSN2 30.5443747 */ tdc_comb({tM2(1), tS2(1), tN2(-1)}),
    /* 43 MNS2/EPS2 27.4238337 */ tdc_comb({tM2(1), tS2(-1), tN2(1)}),
    /* 44 OP2/MSK2 28.9019669 */ tdc_comb({tO1(1), tP1(1)}),
    /* 45 MKS2 29.0662415 */ tdc_comb({tM2(1), tS2(-1), tK2(1)}),
    /* 46 2NS2 26.879459 */ tdc_comb({tS2(-1), tN2(2)}),
    /* 47 3MS2 26.9523126 */ tdc_comb({tM2(3), tS2(-2)}),
    /* 48 2ML2S2 27.4966873 */ tdc_comb({tM2(2), tS2(-2), tL2(1)}),
    /* 49 SKM2 31.0980331 */ tdc_comb({tM2(-1), tS2(1), tK2(1)}),
    /* 50 2MS2K2 27.8039339 */ tdc_comb({tM2(2), tS2(1), tK2(-2)}),
    /* 51 MKL2S2 28.5947204 */ tdc_comb({tM2(1), tS2(-2), tL2(1), tK2(1)}),
    /* 52 M2(KS)2 29.1483788 */ tdc_comb({tM2(1), tS2(-2), tK2(2)}),
    /* 53 2SN(MK)2 29.373488 */ tdc_comb({tM2(-1), tS2(2), tN2(1), tK2(-1)}),
    /* 54 2KM(SN)2 30.7086493 */ tdc_comb({tM2(1), tS2(-1), tN2(-1), tK2(2)}),
    /* 55 SO3 43.9430356 */ tdc_comb({tO1(1), tS2(1)}),
    /* 56 SK3 45.0410686 */ tdc_comb({tK1(1), tS2(1)}),
    /* 57 NO3 42.3827651 */ tdc_comb({tO1(1), tN2(1)}),
    /* 58 MK4 59.0662415 */ tdc_comb({tM2(1), tK2(1)}),
    /* 59 SN4 58.4397295 */ tdc_comb({tS2(1), tN2(1)}),
    /* 60 2MLS4 57.4966873 */ tdc_comb({tM2(2), tS2(-1), tL2(1)}),
    /* 61 3MS4 56.9523126 */ tdc_comb({tM2(3), tS2(-1)}),
    /* 62 ML4 58.5125831 */ tdc_comb({tM2(1), tL2(1)}),
    /* 63 N4 56.879459 */ tdc_comb({tN2(2)}),
    /* 64 SL4 59.5284789 */ tdc_comb({tS2(1), tL2(1)}),
    /* 65 MNO5 71.3668693 */ tdc_comb({tO1(1), tM2(1), tN2(1)}),
    /* 66 2MO5 71.911244 */ tdc_comb({tO1(1), tM2(2)}),
    /* 67 2MK5 73.0092771 */ tdc_comb({tK1(1), tM2(2)}),
    /* 68 MSK5 74.0251729 */ tdc_comb({tK1(1), tM2(1), tS2(1)}),
    /* 69 3KM5 74.1073101 */ tdc_comb({tK1(1), tM2(1), tK2(1)}),
    /* 70 2MP5 72.9271398 */ tdc_comb({tP1(1), tM2(2)}),
    /* 71 3MP5 71.9933813 */ tdc_comb({tP1(-1), tM2(3)}),
    /* 72 MNK5 72.4649024 */ tdc_comb({tK1(1), tM2(1), tN2(1)}),
    /* 73 2SM6 88.9841042 */ tdc_comb({tM2(1), tS2(2)}),
    /* 74 2MN6 86.4079379 */ tdc_comb({tM2(2), tN2(1)}),
    /* 75 MSN6 87.4238337 */ tdc_comb({tM2(1), tS2(1), tN2(1)}),
    /* 76 2MS6 87.9682084 */ tdc_comb({tM2(2), tS2(1)}),
    /* 77 2NMLS6 85.3920422 */ tdc_comb({tM2(1), tS2(-1), tN2(2), tL2(1)}),
    /* 78 2NM6 85.8635632 */ tdc_comb({tM2(1), tN2(2)}),
    /* 79 MSL6 88.5125831 */ tdc_comb({tM2(1), tS2(1), tL2(1)}),
    /* 80 2ML6 87.4966873 */ tdc_comb({tM2(2), tL2(1)}),
    /* 81 MSK6 89.0662415 */ tdc_comb({tM2(1), tS2(1), tK2(1)}),
    /* 82 2MNLS6 85.9364169 */ tdc_comb({tM2(2), tS2(-1), tN2(1), tL2(1)}),
    /* 83 3MLS6 86.4807916 */ tdc_comb({tM2(3), tS2(-1), tL2(1)}),
    /* 84 2MK6 88.0503457 */ tdc_comb({tM2(2), tK2(1)}),
    /* 85 2MNO7 100.3509735 */ tdc_comb({tO1(1), tM2(2), tN2(1)}),
    /* 86 2NMK7 100.9046319 */ tdc_comb({tK1(1), tM2(1), tN2(2)}),
    /* 87 2MSO7 101.911244 */ tdc_comb({tO1(1), tM2(2), tS2(1)}),
    /* 88 MSKO7 103.0092771 */ tdc_comb({tO1(1), tM2(1), tS2(1), tK2(1)}),
    /* 89 2MSN8 116.4079379 */ tdc_comb({tM2(2), tS2(1), tN2(1)}),
    /* 90 3MS8 116.9523126 */ tdc_comb({tM2(3), tS2(1)}),
    /* 91 2(MS)8 117.9682084 */ tdc_comb({tM2(2), tS2(2)}),
    /* 92 2(MN)8 114.8476675 */ tdc_comb({tM2(2), tN2(2)}),
    /* 93 3MN8 115.3920422 */ tdc_comb({tM2(3), tN2(1)}),
    /* 94 2MSL8 117.4966873 */ tdc_comb({tM2(2), tS2(1), tL2(1)}),
    /* 95 4MLS8 115.4648958 */ tdc_comb({tM2(4), tS2(-1), tL2(1)}),
    /* 96 3ML8 116.4807916 */ tdc_comb({tM2(3), tL2(1)}),
    /* 97 3MK8 117.0344499 */ tdc_comb({tM2(3), tK2(1)}),
    /* 98 2MSK8 118.0503457 */ tdc_comb({tM2(2), tS2(1), tK2(1)}),
    /* 99 2M2NK9 129.8887361 */ tdc_comb({tK1(1), tM2(2), tN2(2)}),
    /* 100 3MNK9 130.4331108 */ tdc_comb({tK1(1), tM2(3), tN2(1)}),
    /* 101 4MK9 130.9774855 */ tdc_comb({tK1(1), tM2(4)}),
    /* 102 3MSK9 131.9933813 */ tdc_comb({tK1(1), tM2(3), tS2(1)}),
    /* 103 4MN10 144.3761464 */ tdc_comb({tM2(4), tN2(1)}),
    /* 104 M10 144.9205211 */ tdc_comb({tM2(5)}),
    /* 105 3MNS10 145.3920422 */ tdc_comb({tM2(3), tS2(1), tN2(1)}),
    /* 106 4MS10 145.9364169 */ tdc_comb({tM2(4), tS2(1)}),
    /* 107 3MSL10 146.4807916 */ tdc_comb({tM2(3), tS2(1), tL2(1)}),
    /* 108 3M2S10 146.9523126 */ tdc_comb({tM2(3), tS2(2)}),
    /* 109 4MSK11 160.9774855 */ tdc_comb({tK1(1), tM2(4), tS2(1)}),
    /* 110 4MNS12 174.3761464 */ tdc_comb({tM2(4), tS2(1), tN2(1)}),
    /* 111 5MS12 174.9205211 */ tdc_comb({tM2(5), tS2(1)}),
    /* 112 4MSL12 175.4648958 */ tdc_comb({tM2(4), tS2(1), tL2(1)}),
    /* 113 4M2S12 175.9364169 */ tdc_comb({tM2(4), tS2(2)}),
    /* 114 PI1 14.9178647 */ tdc_main(0, {tT(1), th(-2), tp1(1), tc(25)}),
    /* 115 PSI1 15.0821353 */ tdc_main(0, {tT(1), th(2), tp1(-1), tc(-25)}),
    /* 116 PHI1 15.1232059 */ tdc_main(0, {tT(1), th(3), tc(-25)}),
    /* 117 THE1 15.5125897 */ tdc_main(4, {tT(1), ts(1), th(-1), tp(1), tc(-25), tnu(-1)}),
    /* 118 KJ2 30.6265120: the telling row */ tdc_main(7, {tT(2), ts(1), th(2), tp(-1), tnu(-2)}),
    /* 119 S3 45.0: Doodson (3, 0, 0, 0, 0) */ tdc_main(0, {tT(3)}),
    /* 120 MPS2 28.9430356 */ tdc_main(6, {tT(2), ts(-2), th(1), tc(25), txi(2), tnu(-2)}),
    /* 121 MSP2 29.0251729 */ tdc_main(6, {tT(2), ts(-2), th(3), tc(-25), txi(2), tnu(-2)}),
    /* 122 no xtide-data name 28.3986628: Doodson (2, -3, 1, 1, 1) */ tdc_main(6, {tT(2), ts(-3), th(1), tp(1), tp1(1), txi(2), tnu(-2)}),
    /* 123 OQ2-HORN 27.3416965 */ tdc_comb({tO1(1), tQ1(1)}),
    /* 124 MO3 42.9271398 */ tdc_comb({tO1(1), tM2(1)}),
    /* 125 SK4 60.0821373 */ tdc_comb({tS2(1), tK2(1)}),
    /* 126 no xtide-data name 26.4079379 */ tdc_comb({tM2(2), tS2(-2), tN2(1)}),
    /* 127 3MKS2 26.8701754 */ tdc_comb({tM2(3), tS2(-1), tK2(-1)}),
    /* 128 MLN2S2 26.9523126 */ tdc_comb({tM2(1), tS2(-2), tN2(1), tL2(1)}),
    /* 129 no xtide-data name 27.505971 */ tdc_comb({tM2(1), tS2(-2), tN2(1), tK2(1)}),
    /* 130 no xtide-data name 28.3575922 */ tdc_comb({tS2(1), tN2(1), tK2(-1)}),
    /* 131 no xtide-data name 29.9178627 */ tdc_comb({tS2(2), tK2(-1)}),
    /* 132 NO3 42.3827651 */ tdc_comb({tO1(1), tN2(1)}),
    /* 133 2MP3 43.0092771 */ tdc_comb({tP1(-1), tM2(2)}),
    /* 134 no xtide-data name 44.5695476 */ tdc_comb({tK1(1), tL2(1)}),
    /* 135 no xtide-data name 56.8701754 */ tdc_comb({tO1(2), tM2(1)}),
    /* 136 2MSK4 57.8860711 */ tdc_comb({tM2(2), tS2(1), tK2(-1)}),
    /* 137 3MK5 71.911244 */ tdc_comb({tK1(-1), tM2(3)}),
    /* 138 no xtide-data name 72.4602605 */ tdc_comb({tM2(1), tM3(1)}),
    /* 139 3MO5 73.0092771 */ tdc_comb({tO1(-1), tM2(3)}),
    /* 140 no xtide-data name 84.8476675 */ tdc_comb({tM2(2), tS2(-1), tN2(2)}),
    /* 141 3MNS6 85.3920422 */ tdc_comb({tM2(3), tS2(-1), tN2(1)}),
    /* 142 no xtide-data name 85.8542796 */ tdc_comb({tO1(2), tM2(2)}),
    /* 143 4MS6 85.9364169 */ tdc_comb({tM2(4), tS2(-1)}),
    /* 144 no xtide-data name 86.3258007 */ tdc_comb({tO1(2), tS2(1), tN2(1)}),
    /* 145 2MNU6 86.4807916 */ tdc_comb({tM2(2), tNU2(1)}),
    /* 146 3MSK6 86.8701754 */ tdc_comb({tM2(3), tS2(1), tK2(-1)}),
    /* 147 2ML6 87.4966873 */ tdc_comb({tM2(2), tL2(1)}),
    /* 148 3MSN6 88.5125831 */ tdc_comb({tM2(3), tS2(1), tN2(-1)}),
    /* 149 no xtide-data name 88.5947204 */ tdc_comb({tS2(1), tK2(1), tNU2(1)}),
    /* 150 2(MN)8 114.8476675 */ tdc_comb({tM2(2), tN2(2)}),
    /* 151 no xtide-data name 117.505971 */ tdc_comb({tM2(1), tS2(1), tN2(1), tK2(1)}),
    /* 152 2(MS)8 117.9682084 */ tdc_comb({tM2(2), tS2(2)}),
    /* 153 4MNS12 174.3761464 */ tdc_comb({tM2(4), tS2(1), tN2(1)}),
    /* 154 no xtide-data name 44.9589314 */ tdc_comb({tP1(1), tS2(1)}),
    /* 155 no xtide-data name 30.4715211 */ tdc_comb({tS2(2), tL2(-1)}),
    /* 156 2MNS4 56.4079379 */ tdc_comb({tM2(2), tS2(-1), tN2(1)}),
    /* 157 MNU4 57.4966873 (no harmonics-file name) */ tdc_comb({tM2(1), tNU2(1)}),
    /* 158 3MN4 58.5125831 */ tdc_comb({tM2(3), tN2(-1)}),
    /* 159 2MSN4 59.5284789 */ tdc_comb({tM2(2), tS2(1), tN2(-1)}),
    /* 160 MSO5 72.9271398 (no harmonics-file name) */ tdc_comb({tO1(1), tM2(1), tS2(1)}),
    /* 161 no xtide-data name 31.0887494 */ tdc_comb({tS2(1), tN2(-1), tL2(1)}),
    /* 162 SA-IOS 0.0410667 */ tdc_main(0, {th(1), tp1(-1)}),
    /* 163 MSM 0.4715211 */ tdc_main(1, {ts(1), th(-2), tp(1)}),
    /* 164 MSF 1.0158958 */ tdc_comb({tM2(-1), tS2(1)}),
    /* 165 ALP1 12.3827651 */ tdc_main(3, {tT(1), ts(-5), th(3), tp(1), tc(25), txi(2), tnu(-1)}),
    /* 166 BET1 14.4145567 */ tdc_main(4, {tT(1), ts(-1), th(-1), tp(1), tc(-25), tnu(1)}),
    /* 167 NO1 14.4966939 */ tdc_comb({tO1(-1), tN2(1)}),
    /* 168 S1-IOS 15.000002 */ tdc_main(0, {tT(1), tp1(1), tc(-25)}),
    /* 169 KQ1 16.6834764 */ tdc_main(5, {tT(1), ts(3), th(1), tp(-1), tc(-25), txi(-2), tnu(-1)}),
    /* 170 OQ2 27.3509801 */ tdc_main(6, {tT(2), ts(-5), th(2), tp(3), txi(2), tnu(-2)}),
    /* 171 EPS2 27.4238337 */ tdc_main(6, {tT(2), ts(-5), th(4), tp(1), txi(2), tnu(-2)}),
    /* 172 no xtide-data name 28.9112506 */ tdc_comb({tM2(-2), tS2(1), tN2(2)}),
    /* 173 H1 28.9430375 */ tdc_main(6, {tT(2), ts(-2), th(1), tp1(1), tc(50), txi(2), tnu(-2)}),
    /* 174 H2 29.0251709 */ tdc_main(6, {tT(2), ts(-2), th(3), tp1(-1), txi(2), tnu(-2)}),
    /* 175 no xtide-data name 101.4443647: 3.5 x M2, computed apart */ tdc_comb({}),
    /* 176 SO1 as the compound S2 - O1 16.0569644 (no harmonics-file name) */ tdc_comb({tO1(-1), tS2(1)}),
    /* 177 no xtide-data name 26.9615963 */ tdc_comb({tS2(-2), tN2(2), tK2(1)}),
    /* 178 NLK2 27.8860711 */ tdc_comb({tN2(1), tL2(1), tK2(-1)}),
    /* 179 no xtide-data name 28.6040041 */ tdc_comb({tS2(-2), tN2(1), tK2(2)}),
    /* 180 no xtide-data name 31.5602705 */ tdc_comb({tS2(2), tN2(-1)}),
    /* 181 no xtide-data name 43.4807982 */ tdc_comb({tK1(1), tN2(1)}),
    /* 182 no xtide-data name 57.3416965 */ tdc_comb({tO1(1), tP1(1), tN2(1)}),
    /* 183 no xtide-data name 57.505971 */ tdc_comb({tM2(1), tS2(-1), tN2(1), tK2(1)}),
    /* 184 no xtide-data name 58.0503457 */ tdc_comb({tM2(2), tS2(-1), tK2(1)}),
    /* 185 no xtide-data name 58.5218668 */ tdc_comb({tN2(1), tK2(1)}),
    /* 186 2SK5 75.0410686 */ tdc_comb({tK1(1), tS2(2)}),
    /* 187 no xtide-data name 85.4013258 */ tdc_comb({tS2(-1), tN2(3), tK2(1)}),
    /* 188 no xtide-data name 85.9457005 */ tdc_comb({tM2(1), tS2(-1), tN2(2), tK2(1)}),
    /* 189 no xtide-data name 86.4900752 */ tdc_comb({tM2(2), tS2(-1), tN2(1), tK2(1)}),
    /* 190 no xtide-data name 87.505971 */ tdc_comb({tM2(1), tN2(1), tK2(1)}),
    /* 191 SNK6 88.5218668 */ tdc_comb({tS2(1), tN2(1), tK2(1)}),
    /* 192 no xtide-data name 87.8860711 */ tdc_comb({tO1(2), tS2(2)}),
    /* 193 3MK7 101.9933813 */ tdc_comb({tK1(1), tM2(3)}),
    /* 194 no xtide-data name 115.4741794 */ tdc_comb({tN2(2), tK2(1), tNU2(1)}),
    /* 195 2MNK8 116.4900752 */ tdc_comb({tM2(2), tN2(1), tK2(1)}),
    /* 196 2M2NK9 129.8887361 */ tdc_comb({tK1(1), tM2(2), tN2(2)}),
    /* 197 no xtide-data name 146.4900752 */ tdc_comb({tM2(2), tS2(1), tN2(1), tK2(1)}),
    /* 198 M12 173.9046253 */ tdc_comb({tM2(6)}),
    /* 199 no xtide-data name 175.4741794 */ tdc_comb({tM2(3), tS2(1), tN2(1), tK2(1)}),
    /* 200 3KM5 74.1073101 */ tdc_comb({tK1(1), tM2(1), tK2(1)}),
    /* 201 2MK2 27.8860711 */ tdc_comb({tM2(2), tK2(-1)}),
    /* 202 MNUS2 27.4966873 */ tdc_comb({tM2(1), tS2(-1), tNU2(1)}),
};

// Foreman's satellites: flags (bit 0 a coefficient on p, bit 1 on N', bit 2
// on p', bit 3 a phase constant in hundredths of a turn, bits 4-5 the
// amplitude correction kind), the coefficients present, the amplitude ratio
// in ten-thousandths. The ratios are those of Foreman's satellite table for
// the constituents named; the largest terms carry the nodal modulation.
struct tdc_satellite {
  std::uint8_t flags;
  std::int8_t coef[4];
  std::uint16_t ratio;
};

struct tdc_satellite_list {
  std::uint8_t row;  // table row of the main constituent
  std::uint8_t first;
  std::uint8_t count;
};

constexpr tdc_satellite tdc_satellites[] = {
    // M2 (row 0)
    {0x2 | 0x8, {-1, 50}, 373},
    {0x1 | 0x8 | 0x20, {-1, 75}, 26},
    {0x1 | 0x2 | 0x8 | 0x20, {-1, -1, 75}, 5},
    // N2 (row 2), NU2 (row 10)
    {0x2 | 0x8, {-1, 50}, 373},
    // K1 (row 3)
    {0x2, {1}, 1356},
    {0x2 | 0x8, {-1, 50}, 198},
    {0x2 | 0x8, {2, 50}, 29},
    {0x1 | 0x8 | 0x10, {-1, 25}, 7},
    // O1 (row 5), Q1 (row 25)
    {0x2, {-1}, 1886},
    {0x1 | 0x8 | 0x10, {-1, 25}, 58},
    // J1 (row 18)
    {0x2, {1}, 1686},
    // MF (row 23)
    {0x2, {1}, 4143},
    {0x2, {2}, 387},
    // L2 (row 32)
    {0x1 | 0x8, {2, 50}, 2505},
    {0x1 | 0x2 | 0x8, {2, 1, 50}, 1102},
    {0x1 | 0x2 | 0x8, {2, 2, 50}, 156},
    {0x2 | 0x8, {-1, 50}, 370},
    // K2 (row 34)
    {0x2, {1}, 2980},
    {0x2, {2}, 324},
    // M3 (row 31)
    {0x2 | 0x8, {-1, 50}, 564},
};

// Sorted by row: the lookup halves the list.
constexpr tdc_satellite_list tdc_satellite_lists[] = {
    {0, 0, 3}, {2, 3, 1}, {3, 4, 4}, {5, 8, 2}, {10, 3, 1}, {18, 10, 1},
    {23, 11, 2}, {25, 8, 2}, {31, 19, 1}, {32, 13, 4}, {34, 17, 2},
};

const tdc_satellite_list* tdc_find_satellites(std::uint32_t row) {
  std::size_t lo = 0;
  std::size_t hi = sizeof tdc_satellite_lists / sizeof tdc_satellite_lists[0];
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (tdc_satellite_lists[mid].row == row) return &tdc_satellite_lists[mid];
    if (tdc_satellite_lists[mid].row < row) lo = mid + 1;
    else hi = mid;
  }
  return nullptr;
}

// The table row of each base constituent (for its satellites).
constexpr std::uint8_t tdc_base_rows[tide_base_count] = {5, 3, 29, 0, 1, 2, 32, 34, 25, 10, 31};

constexpr double tdc_rad = utl_pi / 180.0;
constexpr double tdc_deg = 180.0 / utl_pi;
// 2000-01-01 00:00 on the library's time scale, and seconds in a Julian century.
constexpr double tdc_time_2000 = 3653.0 * 86400.0;
constexpr double tdc_century = 3155760000.0;

double tdc_sin(double deg) { return utl_fix_sin_rad(deg * tdc_rad); }
double tdc_cos(double deg) { return utl_fix_cos_rad(deg * tdc_rad); }
double tdc_atan2_deg(double y, double x) { return utl_atan2(y, x) * tdc_deg; }

// The Schureman speed rates of T, s, h, p, p1 in degrees per hour.
constexpr double tdc_rates[5] = {15.0, 0.5490165320556696, 0.04106863906000456, 0.004641834360027379,
                                 1.9609856262833678e-6};

// Calls fn(slot, coefficient) for each coefficient of a definition record.
template <typename F>
void tdc_each(const tide_def_type& row, F fn) {
  int k = 0;
  for (int slot = 0; slot < 12; ++slot) {
    if (row.mask & (1u << slot)) fn(slot, row.coef[k++]);
  }
}

}  // namespace

const tide_def_type* tide_definition(std::uint32_t index) {
  return index < tide_constituent_count ? &tdc_rows[index] : nullptr;
}

const tide_def_type* tide_base_definition(std::uint32_t base) {
  return base < tide_base_count ? &tdc_base[base] : nullptr;
}

std::int32_t tide_limit_latitude(std::int32_t lat) {
  if (lat >= 0 && lat < tide_min_latitude) return tide_min_latitude;
  if (lat < 0 && lat > -tide_min_latitude) return -tide_min_latitude;
  return lat;
}

void tide_astro_schureman(utl_time_type time, tide_astro_block_type* block) {
  const double c = (static_cast<double>(time) - tdc_time_2000) / tdc_century;
  float* a = block->arg;
  a[0] = 180.0f;
  a[1] = static_cast<float>(tide_norm_360_dbl(211.744 + 481267.892 * c));
  a[2] = static_cast<float>(tide_norm_360_dbl(279.973 + 36000.769 * c));
  a[3] = static_cast<float>(tide_norm_360_dbl(83.294 + 4069.032 * c));
  a[4] = static_cast<float>(tide_norm_360_dbl(282.94 + 1.719 * c));

  // The seconds from the time to the same date a year later.
  utl_date_type date{};
  utl_cnv_date(&date, &time, utl_cnv_kind_date, 1);
  utl_date_type next = date;
  next.year = static_cast<std::uint16_t>(date.year + 1);
  if (next.month == 2 && next.day == 29) next.day = 28;
  utl_time_type later = 0;
  double year_seconds = 365.25 * 86400.0;
  if (utl_cnv_date(&later, &next, utl_cnv_kind_date, 0)) {
    year_seconds = static_cast<double>(later) + static_cast<double>(time % utl_day_seconds) - time;
  }
  const double cm = c + year_seconds / 2.0 / tdc_century;
  const double n = tide_norm_360_dbl(125.069 - 1934.142 * cm);
  const double p_mid = tide_norm_360_dbl(83.294 + 4069.032 * cm);
  a[5] = static_cast<float>(n);
  a[12] = static_cast<float>(p_mid);

  const double cos_i = 0.91369784 - 0.035689585 * tdc_cos(n);
  const double sin_i = std::sqrt(1.0 - cos_i * cos_i);
  const double sin_n = tdc_sin(n);
  const double cos_n = tdc_cos(n);
  const double sn = 0.0896766 * sin_n / sin_i;
  const double nu = tdc_atan2_deg(sn, std::sqrt(std::max(0.0, 1.0 - sn * sn)));
  const double xi = tide_norm_360_dbl(
      n - tdc_atan2_deg(0.397981 * sin_n / sin_i, 0.917394 * sin_n * tdc_sin(nu) + tdc_cos(nu) * cos_n));
  const double f1 = 1.004521 * sin_i * cos_i;
  const double nup = tdc_atan2_deg(f1 * tdc_sin(nu), f1 * tdc_cos(nu) + 0.16809220337711397);
  const double g = 0.5022605076428357 * sin_i * sin_i;
  const double nupp = tdc_atan2_deg(g * tdc_sin(2 * nu), g * tdc_cos(2 * nu) + 0.03646061695524931);
  const double big_p = tide_norm_360_dbl(p_mid - xi);
  double q = tide_norm_360_dbl(tdc_atan2_deg(0.483 * tdc_sin(big_p), tdc_cos(big_p)));
  if ((big_p >= 90 && big_p <= 180 && (q <= 89.9 || q >= 180.1)) ||
      (big_p >= 180 && big_p <= 270 && (q <= 179.9 || q >= 270.1))) {
    q = tide_norm_360_dbl(q + 180.0);
  }
  const double r = tide_norm_360_dbl(
      tdc_atan2_deg(tdc_sin(2 * big_p), (1 + cos_i) / (1 - cos_i) / 6.0 - tdc_cos(2 * big_p)));
  a[6] = static_cast<float>(xi);
  a[7] = static_cast<float>(nu);
  a[8] = static_cast<float>(nup);
  a[9] = static_cast<float>(nupp);
  a[10] = static_cast<float>(q);
  a[11] = static_cast<float>(r);
  block->sin_i = sin_i;
  block->cos_i = cos_i;
  block->big_p = big_p;
}

void tide_days_1900(const utl_date_type& date, double* out) {
  double d = 0;
  for (std::uint32_t y = 1900; y < date.year; ++y) {
    const utl_date_type jan{1, 1, static_cast<std::uint16_t>(y)};
    d += utl_days_in_year(jan);
  }
  *out = d + utl_day_of_year(date) - 0.5;
}

void tide_astro_foreman(utl_time_type time, tide_astro_block_type* block) {
  utl_date_type date{};
  utl_cnv_date(&date, &time, utl_cnv_kind_date, 1);
  date.day = 16;
  double d = 0;
  tide_days_1900(date, &d);
  const double big_d = d / 10000.0;
  const double d2 = big_d * big_d;
  const double d3 = d2 * big_d;
  float* a = block->arg;
  a[0] = 180.0f;
  a[1] = static_cast<float>(tide_norm_360_dbl(270.434164 + 13.1763965268 * d - 0.000085 * d2 + 0.000000039 * d3));
  a[2] = static_cast<float>(tide_norm_360_dbl(279.696678 + 0.9856473354 * d + 0.00002267 * d2));
  a[3] = static_cast<float>(tide_norm_360_dbl(334.329556 + 0.1114040803 * d - 0.0007739 * d2 - 0.00000026 * d3));
  a[4] = static_cast<float>(tide_norm_360_dbl(281.220833 + 0.0000470684 * d + 0.0000339 * d2 + 0.00000007 * d3));
  a[5] = static_cast<float>(tide_norm_360_dbl(0.0529539222 * d - 259.183275 - 0.0001557 * d2 - 0.00000005 * d3));
  a[6] = 360.0f;
  a[7] = static_cast<float>(13.1763965268 - 1.7e-12 * d + 1.17e-19 * d * d);
  a[8] = static_cast<float>(0.9856473354 + 4.534e-13 * d);
  a[9] = static_cast<float>(0.1114040803 - 1.5478e-11 * d - 7.8e-19 * d * d);
  a[10] = static_cast<float>(0.0000470684 + 6.78e-13 * d + 2.1e-19 * d * d);
  a[11] = 0.0f;
  a[12] = a[3];
}

bool tide_node_factor(const tide_def_type& row, const tide_astro_block_type& block, float* f) {
  if (row.combination || !(row.mask & (1u << 12))) {
    *f = 1.0f;
    return true;
  }
  // The formula number follows the coefficients.
  const double si = block.sin_i;
  const double ci = block.cos_i;
  const double s2 = si * si;
  const double ch2 = (1 + ci) / 2;  // cos^2(I/2)
  const double sh2 = (1 - ci) / 2;  // sin^2(I/2)
  const double sin2i = 2 * si * ci;
  const double nu = block.arg[7];
  double v = 0;
  switch (row.formula) {
    case 0: v = 1; break;
    case 1: v = (2.0 / 3.0 - s2) / 0.5021; break;
    case 2: v = s2 / 0.1578; break;
    case 3: v = si * ch2 / 0.38; break;
    case 4: v = sin2i / 0.7214; break;
    case 5: v = si * sh2 / 0.0164; break;
    case 6: v = ch2 * ch2 / 0.9154; break;
    case 7: v = s2 / 0.1565; break;
    case 8: v = ch2 * (1 - 10 * sh2 + 15 * sh2 * sh2) / 0.5873; break;
    case 9: v = ch2 * ch2 * ch2 / 0.8758; break;
    case 10: v = si * ch2 / 0.38 * std::sqrt(2.31 + 1.435 * tdc_cos(2 * block.big_p)); break;
    case 11: {
      const double t2 = sh2 / ch2;  // tan^2(I/2)
      v = ch2 * ch2 / 0.9154 * std::sqrt(1 - 12 * t2 * tdc_cos(2 * block.big_p) + 36 * t2 * t2);
      break;
    }
    case 12: v = std::sqrt(0.8965 * sin2i * sin2i + 0.6001 * sin2i * tdc_cos(nu) + 0.1006); break;
    case 13: v = std::sqrt(19.0444 * s2 * s2 + 2.7702 * s2 * tdc_cos(2 * nu) + 0.0981); break;
    default: return false;
  }
  *f = static_cast<float>(v);
  return true;
}

float tide_speed(const tide_def_type& row, const tide_astro_block_type& block) {
  double speed = 0;
  tdc_each(row, [&](int slot, int c) {
    if (block.system == 1) {
      if (slot <= 4) speed += c * static_cast<double>(block.arg[6 + slot]) / 24.0;
    } else if (slot <= 4) {
      speed += c * tdc_rates[slot];
    } else if (slot == 10) {
      speed += c * 0.004641834;
    }
  });
  return static_cast<float>(speed);
}

float tide_v_u(const tide_def_type& row, const tide_astro_block_type& block) {
  double v = 0;
  // In both systems the slot-5 coefficient is the phase constant; Foreman's
  // main constituents carry no N' term of their own (N' enters through the
  // satellites), and its slots 6-11 are rates, not nodal angles.
  tdc_each(row, [&](int slot, int c) {
    if (slot <= 4) v += c * static_cast<double>(block.arg[slot]);
    else if (slot == 5) v += c * 3.6;
    else if (block.system != 1) v += c * static_cast<double>(block.arg[slot]);
  });
  return tide_norm_360(static_cast<float>(tide_norm_360_dbl(v)));
}

bool tide_foreman_constituent(const tide_def_type& row, const tide_astro_block_type& block, std::uint32_t index,
                              tide_triple_type* out) {
  out->speed = tide_speed(row, block);
  double v_u = tide_v_u(row, block);
  double f = 1.0;
  if (const tdc_satellite_list* list = tdc_find_satellites(index)) {
    double a = 1.0;
    double b = 0.0;
    for (std::uint8_t i = 0; i < list->count; ++i) {
      const tdc_satellite& s = tdc_satellites[list->first + i];
      int k = 0;
      double delta = 0;
      if (s.flags & 0x1) delta += s.coef[k++] * static_cast<double>(block.arg[3]);
      if (s.flags & 0x2) delta += s.coef[k++] * static_cast<double>(block.arg[5]);
      if (s.flags & 0x4) delta += s.coef[k++] * static_cast<double>(block.arg[4]);
      if (s.flags & 0x8) delta += s.coef[k++] * 3.6;
      double kf = 1.0;
      switch ((s.flags >> 4) & 0x3) {
        case 0: break;
        case 1:
          if (block.sin_phi == 0.0f) return false;
          kf = 0.36309 * (1 - 5 * block.sin_phi * block.sin_phi) / block.sin_phi;
          break;
        case 2: kf = 2.59808 * block.sin_phi; break;
        default: return false;
      }
      const double r = s.ratio / 10000.0 * kf;
      a += r * tdc_cos(delta);
      b += r * tdc_sin(delta);
    }
    f = std::sqrt(a * a + b * b);
    v_u += tdc_atan2_deg(b, a);
  }
  out->v_u = static_cast<float>(v_u);
  out->f = static_cast<float>(f);
  return true;
}

namespace {

bool tdc_main_triple(const tide_def_type& row, const tide_astro_block_type& block, std::uint32_t index,
                     tide_triple_type* out) {
  if (block.system == 1) return tide_foreman_constituent(row, block, index, out);
  if (!tide_node_factor(row, block, &out->f)) return false;
  out->speed = tide_speed(row, block);
  out->v_u = tide_v_u(row, block);
  return true;
}

}  // namespace

bool tide_constituent(const tide_astro_block_type& block, std::uint32_t index, tide_triple_type* out) {
  if (index >= tide_constituent_count) return false;
  if (index == 175) {
    const tide_triple_type& m2 = block.base[3];
    out->speed = m2.speed * 3.5f;
    out->v_u = tide_norm_360(m2.v_u * 3.5f);
    out->f = std::pow(m2.f, 3.5f);
    return true;
  }
  const tide_def_type& row = tdc_rows[index];
  if (!row.combination) return tdc_main_triple(row, block, index, out);
  double speed = 0;
  double v_u = 0;
  double f = 1;
  tdc_each(row, [&](int base, int c) {
    if (base >= tide_base_count) return;
    speed += c * static_cast<double>(block.base[base].speed);
    v_u += c * static_cast<double>(block.base[base].v_u);
    for (int k = 0; k < (c < 0 ? -c : c); ++k) f *= block.base[base].f;
  });
  out->speed = static_cast<float>(speed);
  out->v_u = static_cast<float>(tide_norm_360_dbl(v_u));
  out->f = static_cast<float>(f);
  return true;
}

bool tide_astro_block(utl_time_type time, tide_astro_block_type* block) {
  if (block->system == 1) tide_astro_foreman(time, block);
  else tide_astro_schureman(time, block);
  for (std::uint32_t i = 0; i < tide_base_count; ++i) {
    if (!tdc_main_triple(tdc_base[i], *block, tdc_base_rows[i], &block->base[i])) return false;
  }
  return true;
}
