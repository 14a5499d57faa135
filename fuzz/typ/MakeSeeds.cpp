// Writes the seed corpus of the TYP fuzzer: the sample file of the tests
// and variants of it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapkit/MapKitTyp.h"
#include "mpl/tests/TypFixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // Makes missing parent folders too and accepts a folder that is already there, so a rerun
  // overwrites the seeds by name.
  std::filesystem::create_directories(dir);
  mapkit::Typ sample = mpltest::SampleTyp();
  mapkit::Typ night = sample;
  // Needs the sample's first point to exist and to have an icon.
  night.points[0].icon->flags = 3;
  night.points[0].icon->night.palette = {0x010101, 0x020202};
  night.points[0].icon->night.bitmap = std::string(2, '\x01');
  mapkit::Typ longOrder = sample;
  // Three lists of different lengths: 120 equal pairs (0x10, 0), then none, then the single pair
  // (0x11, 3).
  longOrder.drawOrder = {std::vector<std::pair<std::uint16_t, std::uint32_t>>(120, {0x10, 0}), {}, {{0x11, 3}}};
  const struct {
    const char* name;
    mapkit::Typ typ;
  } seeds[] = {{"sample", sample}, {"night-icon", night}, {"long-draw-order", longOrder}, {"empty", mapkit::Typ{}}};
  for (const auto& seed : seeds) {
    // Binary mode keeps bytes of value 0x0A from being expanded on platforms that translate line
    // ends.
    std::ofstream out(dir / seed.name, std::ios::binary);
    const std::string bytes = mapkit::WriteTyp(seed.typ);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
