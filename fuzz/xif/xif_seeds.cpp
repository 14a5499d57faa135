// Writes the seed corpus of fuzz_xif: the small test JPEG, plain and tagged
// by exiftool and the exiv2 command as the tests tag it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "photo/TestPhoto.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xif_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  using Commands_t = std::vector<std::vector<std::string>>;
  // Degrees, minutes and seconds: 48 30 0 is 48.5 north, and 11 15 36 is 11 + 0.25 + 0.01 = 11.26
  // west.
  const std::vector<std::string> position = {"-GPSVersionID=2.2.0.0", "-GPSLatitude=48 30 0", "-GPSLatitudeRef=N",
                                             "-GPSLongitude=11 15 36", "-GPSLongitudeRef=W"};
  // Takes its arguments by value, so position stays unchanged for the next seed. Without
  // -overwrite_original exiftool would leave a backup copy beside each photo, inside the corpus.
  auto exiftool = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"exiftool", "-q", "-overwrite_original"});
    return args;
  };
  std::vector<std::string> full = position;
  // The # makes exiftool take 1 as the raw tag value, which means below sea level.
  full.insert(full.end(), {"-GPSAltitude=250.1", "-GPSAltitudeRef#=1", "-GPSMapDatum=WGS-84",
                           "-DateTimeOriginal=2019:07:04 12:00:00"});
  // Commands run in order: exiftool first writes valid tags, then exiv2 spoils one, leaving a
  // version of three bytes instead of four or a latitude of 48/0.
  const std::pair<const char*, Commands_t> seeds[] = {
      {"plain.jpg", {}},
      {"position.jpg", {exiftool(position)}},
      {"full.jpg", {exiftool(full)}},
      {"short-version.jpg", {exiftool(position), {"exiv2", "-q", "-Mset Exif.GPSInfo.GPSVersionID Byte 2 2 0"}}},
      {"zero-denominator.jpg", {exiftool(position), {"exiv2", "-q", "-Mset Exif.GPSInfo.GPSLatitude 48/0 30/1 0/1"}}},
  };
  for (const auto& [name, commands] : seeds) {
    const std::filesystem::path path = folder / name;
    vdtest::WriteSmallJpeg(path);
    // A copy, because the photo's path is appended to the command.
    for (std::vector<std::string> command : commands) {
      command.push_back(path.string());
      // The first failure ends the run and leaves the files made so far.
      if (vdtest::RunProgram(command) != 0) {
        std::fprintf(stderr, "%s failed on %s\n", command.front().c_str(), name);
        return 1;
      }
    }
  }
  return 0;
}
