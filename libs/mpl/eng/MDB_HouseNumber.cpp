// House-number texts: a number and its one-byte format (bits 0-4 form,
// bits 5-7 style) turned into the text shown for an address.

#include <cstdio>
#include <cstring>

#include "mpl/eng/MDB_Internal.h"

namespace {

// Compass letters by style for forms 5 and 7, 6; pairs for forms 8-10.
constexpr char kNorthSouthEastWest[8] = {'N', 'S', 'E', 'W', ' ', ' ', ' ', ' '};
constexpr char kEastWest[8] = {'E', 'W', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr char kPairs[8][2] = {{'N', 'W'}, {'N', 'E'}, {'S', 'W'}, {'S', 'E'},
                               {'E', 'S'}, {'E', 'N'}, {'W', 'N'}, {'W', 'S'}};

// "A" + k, or 0 when the letter would fall outside A-Z.
char Letter(std::int32_t k) { return k >= 0 && k < 26 ? static_cast<char>('A' + k) : 0; }

// The text of a number in the 16-byte work buffer; empty for formats that
// have none.
void FormatNumber(char (&w)[16], std::int32_t n, std::uint32_t f, std::uint32_t s) {
  w[0] = '\0';
  switch (f) {
    case 0: std::snprintf(w, sizeof w, "%d", n); break;
    case 1:
    case 2:
    case 3:
    case 4: std::snprintf(w, sizeof w, "%c%d", static_cast<char>(0x39 + 8 * f + s), n); break;
    case 5: std::snprintf(w, sizeof w, "%c%d", kNorthSouthEastWest[s], n); break;
    case 6: std::snprintf(w, sizeof w, "%d%c", n, kEastWest[s]); break;
    case 7: std::snprintf(w, sizeof w, "%d%c%03d", n / 1000, kNorthSouthEastWest[s], n % 1000); break;
    case 8: std::snprintf(w, sizeof w, "%c%d%c%03d", kPairs[s][0], n / 1000, kPairs[s][1], n % 1000); break;
    case 9: std::snprintf(w, sizeof w, "%c%d%c%04d", kPairs[s][0], n / 10000, kPairs[s][1], n % 10000); break;
    case 10:
      std::snprintf(w, sizeof w, "%c%d%c%05d", kPairs[s][0], n / 100000, kPairs[s][1], n % 100000);
      break;
    case 11: std::snprintf(w, sizeof w, "%d-%02d", n / 100, n % 100); break;
    case 12: std::snprintf(w, sizeof w, "%d-%03d", n / 1000, n % 1000); break;
    case 13: std::snprintf(w, sizeof w, "%d-%04d", n / 10000, n % 10000); break;
    case 14: std::snprintf(w, sizeof w, n < 100 ? "%03d" : n < 1000 ? "%04d" : "%05d", n); break;
    case 15: {
      // A letter outside A-Z has no text: the number does not fit the form.
      const char c = Letter((n % 26000) / 1000);
      if (c) std::snprintf(w, sizeof w, "%d%c%d", n / 26000, c, n % 1000);
      break;
    }
    case 16: {
      if (s > 3) break;
      std::int32_t r = n;
      char letters[4] = {};
      int k = 0;
      if (s >= 2) {
        letters[k++] = Letter(r / 676000);
        r %= 676000;
      }
      letters[k++] = Letter(r / 26000);
      r %= 26000;
      letters[k++] = Letter(r / 1000);
      r %= 1000;
      for (int i = 0; i < k; ++i)
        if (!letters[i]) return;
      std::snprintf(w, sizeof w, (s & 1) ? "%s-%d" : "%s%d", letters, r);
      break;
    }
    default: break;
  }
}

}  // namespace

void MDB_format_house_number(char* buffer, std::uint32_t size, std::int32_t number, std::uint8_t format) {
  if (!buffer || size == 0) return;
  char w[16];
  FormatNumber(w, number, format & 0x1Fu, format >> 5);
  const std::size_t n = std::min<std::size_t>(std::strlen(w), size - 1);
  std::memcpy(buffer, w, n);
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
}
