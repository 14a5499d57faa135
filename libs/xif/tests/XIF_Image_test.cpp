/*
 * Runs the geotag reader on real JPEG files that exiftool and exiv2 tag on the spot, so both
 * programs must be installed for these tests. A table of cases pairs the tagging commands of a
 * photo with the position, altitude, GPS version and datum expected from it, and for many of them
 * exiftool's own reading serves as a second opinion. Further tests cover the photos that raise an
 * exception, names holding wildcard characters, an altitude reference patched by hand, and the sum
 * of degrees, minutes and seconds. The tagged photos share one folder for the whole run, so each
 * needs a name of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "photo/TestPhoto.h"
#include "support/TestEnv.h"
#include "xif/XIF_Exception.h"
#include "xif/XIF_Image.h"

namespace fs = std::filesystem;

namespace {

using Command_t = std::vector<std::string>;

using PhotoSpec_t = std::pair<std::string, std::vector<Command_t>>;

// Each photo is a fresh copy of the small JPEG, changed by its commands in
// order: exiftool for ordinary tags, the exiv2 command where the rationals or
// component counts must be exactly as given. exiftool takes a while to start
// and no time to tag, so one run of it makes a step of every photo (its
// -execute keeps the files' commands apart); the exiv2 commands run singly.
std::vector<fs::path> Photos(const std::vector<PhotoSpec_t>& specs) {
  // Static, so photos of separate calls lie side by side; the wildcard test needs its two "b"
  // photos in one folder.
  static const fs::path folder = vdtest::MakeTempDir("photos");
  // Numbers the argument files across calls, as the folder is shared.
  static int runs = 0;
  std::vector<fs::path> paths;
  std::size_t steps = 0;
  for (const auto& [name, commands] : specs) {
    paths.push_back(folder / name);
    vdtest::WriteSmallJpeg(paths.back());
    steps = std::max(steps, commands.size());
  }
  // Step by step over all photos: everything of step 0 has run before step 1 begins, so a photo's
  // exiv2 change finds the tags its exiftool command wrote.
  for (std::size_t step = 0; step < steps; ++step) {
    std::vector<std::string> batched;
    for (std::size_t i = 0; i < specs.size(); ++i) {
      // This photo has fewer commands than the longest list.
      if (step >= specs[i].second.size()) continue;
      Command_t command = specs[i].second[step];
      // Both programs take the file as their last argument.
      command.push_back(paths[i].string());
      if (command.front() != "exiftool") {
        EXPECT_EQ(vdtest::RunProgram(command), 0) << command.front() << " on " << specs[i].first;
        continue;
      }
      // Between two commands only, so not before the first.
      if (!batched.empty()) batched.push_back("-execute");
      // Without the program's name, which is given once for the whole batch.
      batched.insert(batched.end(), command.begin() + 1, command.end());
    }
    // A step made of exiv2 commands alone leaves nothing for exiftool.
    if (batched.empty()) continue;
    // One argument a line: values keep their spaces.
    const fs::path arguments = folder / ("exiftool-" + std::to_string(runs++) + ".args");
    std::ofstream out(arguments);
    for (const std::string& argument : batched) out << argument << "\n";
    // Closed before the run, so that exiftool finds all the lines in the file and not in the
    // stream's buffer.
    out.close();
    EXPECT_EQ(vdtest::RunProgram({"exiftool", "-@", arguments.string()}), 0) << "exiftool, step " << step;
  }
  return paths;
}

// For a single photo; an empty list of commands gives the plain JPEG without EXIF data.
fs::path Photo(const std::string& name, const std::vector<Command_t>& commands) {
  return Photos({{name, commands}}).front();
}

// The options stand in front of every command, since each part between two -execute is a command
// of its own. Without -overwrite_original exiftool would leave a backup copy beside each photo.
Command_t Exiftool(std::vector<std::string> assignments) {
  assignments.insert(assignments.begin(), {"exiftool", "-q", "-overwrite_original"});
  return assignments;
}

// Each modification, such as "del Exif.GPSInfo.GPSVersionID", becomes one -M argument, and they
// are applied in the order given.
Command_t Exiv2(const std::vector<std::string>& modifications) {
  Command_t command = {"exiv2", "-q"};
  for (const std::string& m : modifications) command.push_back("-M" + m);
  return command;
}

// The position tags of the worked example: 48 30 0 N, 11 15 36 W.
const std::vector<std::string> kExamplePosition = {"-GPSVersionID=2.2.0.0", "-GPSLatitude=48 30 0",
                                                   "-GPSLatitudeRef=N", "-GPSLongitude=11 15 36",
                                                   "-GPSLongitudeRef=W"};

std::vector<std::string> With(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// exiftool's signed decimal latitude and longitude of photos, by path, from
// one run of it; a photo it gives no position for is missing.
std::map<std::string, std::pair<double, double>> ExiftoolDegrees(const std::vector<fs::path>& paths) {
  std::map<std::string, std::pair<double, double>> degrees;
  Command_t command = {"exiftool", "-n", "-json", "-GPSLatitude", "-GPSLongitude"};
  for (const fs::path& path : paths) command.push_back(path.string());
  std::string json;
  // A failed run gives an empty map, which the caller notices when it looks up its first photo.
  if (paths.empty() || vdtest::RunProgram(command, &json) != 0) return degrees;
  // Its JSON array holds an object a photo, each starting with the file.
  const std::string source = "\"SourceFile\": \"";
  // Each round cuts out the text from one file name to the next; the last object reaches to the
  // end, and npos then ends the loop.
  for (std::size_t at = json.find(source); at != std::string::npos;) {
    const std::size_t begin = at + source.size();
    const std::size_t next = json.find(source, begin);
    const std::string object = json.substr(begin, next == std::string::npos ? std::string::npos : next - begin);
    const auto number = [&object](const std::string& name, double& value) {
      // The closing quote and colon belong to the search, so GPSLatitude does not match a longer
      // name such as GPSLatitudeRef.
      const std::size_t found = object.find("\"" + name + "\": ");
      if (found == std::string::npos) return false;
      // The 4 skips the two quotes, the colon and the space around the name; stod stops at the
      // comma or line end after the number.
      value = std::stod(object.substr(found + name.size() + 4));
      return true;
    };
    double latitude = 0, longitude = 0;
    if (number("GPSLatitude", latitude) && number("GPSLongitude", longitude))
      degrees[object.substr(0, object.find('"'))] = {latitude, longitude};
    at = next;
  }
  return degrees;
}

// With position false the remaining fields are not looked at. The coordinates are in semicircles,
// the altitude in whole metres.
struct Expected_t {
  bool position;
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;
  bool altitude = false;
  double metres = 0;
};

// The version and the datum are compared for every case, also for those without a position; their
// defaults are what the reader holds when the photo gives neither.
struct Case_t {
  const char* name;
  std::vector<Command_t> commands;
  Expected_t expected;
  xif::Image_t::GpsVersion_t version{2, 2, 0, 0};
  std::string datum = {};
  // Upper-case references and a position: exiftool's reading must agree.
  bool oracle = false;
};

// 48.5 degrees * 2^31 / 180 = 578627538.49, truncated.
const std::int32_t kLat = 578627538;
// 11 + 15/60 + 36/3600 = 11.26 degrees, or 134337032.65 semicircles. West makes it negative, and
// truncation goes toward zero, so the result ends in 032 and not 033.
const std::int32_t kLon = -134337032;

// The altitude of 250.1 m is divided as whole numbers, so 250 is expected, negative when the
// reference is 1. Without its reference, or with a denominator of 0, the altitude is dropped and
// the position stays. Only an exact "S" turns the latitude south, so "s" leaves it north.
std::vector<Case_t> GeotagCases() {
  // The limits are met from both sides: 90/1 0/1 1/1 is one second past the pole and gives no
  // position, while 90 degrees exactly gives 2^30. In the same way 180 degrees and one second is
  // refused, but 180 east is 2^31, which wraps to INT32_MIN. That case cannot be held against
  // exiftool, whose +180 lies a full turn away in semicircles.
  return {
      {"example-up.jpg", {Exiftool(With(kExamplePosition, {"-GPSAltitude=250.1", "-GPSAltitudeRef#=0"}))},
       {true, kLat, kLon, true, 250}, {2, 2, 0, 0}, "", true},
      {"example-down.jpg", {Exiftool(With(kExamplePosition, {"-GPSAltitude=250.1", "-GPSAltitudeRef#=1"}))},
       {true, kLat, kLon, true, -250}, {2, 2, 0, 0}, "", true},
      {"no-altitude.jpg", {Exiftool(kExamplePosition)}, {true, kLat, kLon}, {2, 2, 0, 0}, "", true},
      {"altitude-without-ref.jpg", {Exiftool(With(kExamplePosition, {"-GPSAltitude=100"}))}, {true, kLat, kLon},
       {2, 2, 0, 0}, "", true},
      {"no-version.jpg", {Exiftool(kExamplePosition), Exiv2({"del Exif.GPSInfo.GPSVersionID"})}, {false}},
      {"own-version-and-datum.jpg", {Exiftool(With(kExamplePosition, {"-GPSVersionID=2.3.0.0", "-GPSMapDatum=WGS-84"}))},
       {true, kLat, kLon}, {2, 3, 0, 0}, "WGS-84", true},
      {"datum-without-position.jpg", {Exiftool({"-GPSVersionID=2.2.0.0", "-GPSMapDatum=TOKYO"})}, {false}, {2, 2, 0, 0},
       "TOKYO"},
      {"lower-case-south.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLatitudeRef s"})},
       {true, kLat, kLon}},
      {"south-east.jpg",
       {Exiftool({"-GPSVersionID=2.2.0.0", "-GPSLatitude=33 52 4", "-GPSLatitudeRef=S", "-GPSLongitude=151 12 36",
                  "-GPSLongitudeRef=E"})},
       {true, -404058327, 1804005568}, {2, 2, 0, 0}, "", true},
      {"three-of-four.jpg", {Exiftool(kExamplePosition), Exiv2({"del Exif.GPSInfo.GPSLongitudeRef"})}, {false}},
      {"time-stamps.jpg",
       {Exiftool(With(kExamplePosition, {"-DateTimeOriginal=2019:07:04 12:00:00", "-ModifyDate=2020:01:01 00:00:00"}))},
       {true, kLat, kLon}, {2, 2, 0, 0}, "", true},
      {"zero-denominator.jpg",
       {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLatitude 48/0 30/1 0/1"})}, {false}},
      {"altitude-zero-denominator.jpg",
       {Exiftool(With(kExamplePosition, {"-GPSAltitudeRef#=0"})), Exiv2({"set Exif.GPSInfo.GPSAltitude 2501/0"})},
       {true, kLat, kLon}},
      {"beyond-the-pole.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLatitude 90/1 0/1 1/1"})},
       {false}},
      {"beyond-the-date-line.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLongitude 180/1 0/1 1/1"})},
       {false}},
      {"date-line-east.jpg",
       {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLongitude 180/1 0/1 0/1",
                                          "set Exif.GPSInfo.GPSLongitudeRef E"})},
       {true, kLat, INT32_MIN}},
      {"pole.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLatitude 90/1 0/1 0/1"})},
       {true, 1 << 30, kLon}},
  };
}

// All photos are made first and exiftool reads the marked ones in one run, so the slow program is
// not started once per case.
TEST(Image, GeotagsOfPhotos) {
  const std::vector<Case_t> cases = GeotagCases();
  std::vector<PhotoSpec_t> specs;
  for (const Case_t& c : cases) specs.emplace_back(c.name, c.commands);
  const std::vector<fs::path> photos = Photos(specs);
  std::vector<fs::path> checked;
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].oracle) checked.push_back(photos[i]);
  const auto oracle = ExiftoolDegrees(checked);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case_t& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path& path = photos[i];
    const xif::Image_t image(path.wstring());
    EXPECT_EQ(image.GetPath(), path.wstring());
    // Stops the test on a mismatch, because the position is taken out below.
    ASSERT_EQ(image.GetPosition().IsSet(), c.expected.position);
    EXPECT_EQ(image.GetGpsVersion(), c.version);
    EXPECT_EQ(image.GetMapDatum(), c.datum);
    if (!c.expected.position) continue;
    const geo::Position_t& position = image.GetPosition().Get();
    EXPECT_EQ(position.GetLatitude(), c.expected.latitude);
    EXPECT_EQ(position.GetLongitude(), c.expected.longitude);
    ASSERT_EQ(position.GetAltitude().IsSet(), c.expected.altitude);
    if (c.expected.altitude) {
      EXPECT_EQ(position.GetAltitude().Get(), c.expected.metres);
    }
    if (!c.oracle) continue;
    const auto found = oracle.find(path.string());
    // A marked photo that exiftool gives no position for is a failure, not a case to pass over.
    ASSERT_NE(found, oracle.end());
    const auto [latitude, longitude] = found->second;
    // Truncation takes off less than one semicircle: 578627538.49 against 578627538 for the
    // example's latitude.
    EXPECT_LE(std::fabs(latitude * geo::kSemicirclesPerDegree - position.GetLatitude()), 1.0);
    EXPECT_LE(std::fabs(longitude * geo::kSemicirclesPerDegree - position.GetLongitude()), 1.0);
  }
}

// Each failure has its own type, decided by how far the reading gets: finding and opening the
// file, reading its metadata, finding EXIF data in it, and counting the components of its tags.
TEST(Image, PhotosThatGiveNoObject) {
  const fs::path folder = vdtest::MakeTempDir("refused");
  const fs::path plain = folder / "plain.jpg";
  vdtest::WriteSmallJpeg(plain);
  const fs::path text = folder / "notes.jpg";
  std::ofstream(text) << "not a picture";
  const fs::path damaged = folder / "damaged.jpg";
  {
    const fs::path tagged = Photo("to-damage.jpg", {Exiftool(kExamplePosition)});
    std::string bytes = vdtest::ReadFileBytes(tagged);
    // The start of the JPEG is intact, so the file still opens as an image and the failure comes
    // only when its metadata is read.
    vdtest::WriteFileBytes(damaged, bytes.substr(0, 60));  // ends inside the EXIF segment
  }
  EXPECT_THROW(xif::Image_t((folder / "missing.jpg").wstring()), xif::UnknownImage_t);
  EXPECT_THROW(xif::Image_t(text.wstring()), xif::UnknownImage_t);
  // A folder exists, so it passes the check for a missing file and is refused on opening.
  EXPECT_THROW(xif::Image_t(folder.wstring()), xif::UnknownImage_t);
  EXPECT_THROW(xif::Image_t(plain.wstring()), xif::NoExifData_t);
  EXPECT_THROW(xif::Image_t(damaged.wstring()), xif::ExivError_t);

  // Counts of 3 and 5 for the version, 2 for the latitude and 4 for the longitude. The module's
  // own exception must come through as it is, not turned into ExivError_t.
  const std::pair<const char*, std::vector<Command_t>> invalid[] = {
      {"short-version.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSVersionID Byte 2 2 0"})}},
      {"long-version.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSVersionID Byte 2 2 0 0 0"})}},
      {"two-part-latitude.jpg", {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLatitude 48/1 30/1"})}},
      {"four-part-longitude.jpg",
       {Exiftool(kExamplePosition), Exiv2({"set Exif.GPSInfo.GPSLongitude 11/1 15/1 36/1 0/1"})}},
  };
  const std::vector<PhotoSpec_t> specs(std::begin(invalid), std::end(invalid));
  const std::vector<fs::path> photos = Photos(specs);
  for (std::size_t i = 0; i < photos.size(); ++i)
    EXPECT_THROW(xif::Image_t(photos[i].wstring()), xif::InvalidExifData_t) << specs[i].first;
}

TEST(Image, FoundByItsExactNameOnly) {
  const fs::path tagged = Photo("a1.jpg", {Exiftool(kExamplePosition)});
  // Each pattern would match a1.jpg, which has a position, so a reader that expanded it would make
  // an object and raise nothing.
  for (const char* pattern : {"a?.jpg", "a*.jpg", "*.jpg"})
    EXPECT_THROW(xif::Image_t((tagged.parent_path() / pattern).wstring()), xif::UnknownImage_t) << pattern;
  // A photo whose own name holds the characters is read as itself.
  const fs::path starred = Photo("b*.jpg", {Exiftool(kExamplePosition)});
  EXPECT_TRUE(xif::Image_t(starred.wstring()).GetPosition().IsSet());
  const fs::path other = Photo("b1.jpg", {});
  // Here the pattern fits both b1.jpg and the photo named with a star, and still neither may be
  // opened.
  EXPECT_THROW(xif::Image_t((other.parent_path() / "b?.jpg").wstring()), xif::UnknownImage_t);
}

TEST(Image, AltitudeReferenceWithoutComponents) {
  // No tool writes an empty tag: the count of the reference's directory
  // entry (big-endian, as exiftool writes it: tag 5, type byte, count 1)
  // is set to 0. Such a reference is not "1": the altitude stays positive.
  const fs::path path = Photo("empty-reference.jpg", {Exiftool(With(kExamplePosition,
                                                                      {"-GPSAltitude=250.1", "-GPSAltitudeRef#=1"}))});
  std::string bytes = vdtest::ReadFileBytes(path);
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end.
  const std::string entry("\x00\x05\x00\x01\x00\x00\x00\x01", 8);
  const std::size_t at = bytes.find(entry);
  // The write below needs a place that was found.
  ASSERT_NE(at, std::string::npos);
  // The last byte of the big-endian count, which turns 1 into 0.
  bytes[at + 7] = 0;
  vdtest::WriteFileBytes(path, bytes);
  const xif::Image_t image(path.wstring());
  ASSERT_TRUE(image.GetPosition().IsSet());
  ASSERT_TRUE(image.GetPosition().Get().GetAltitude().IsSet());
  // The reference was written as 1, so with its component it would give -250.
  EXPECT_EQ(image.GetPosition().Get().GetAltitude().Get(), 250.0);
}

TEST(ToDegrees, SumsThreeRationals) {
  Exiv2::URationalValue value;
  value.read("48/1 30/1 0/1");
  // 48 + 30/60 is exact in binary; the sums with thirds or tenths below are compared with a
  // tolerance.
  EXPECT_EQ(xif::ToDegrees(value), 48.5);
  value.read("11/1 15/1 36/1");
  EXPECT_DOUBLE_EQ(xif::ToDegrees(value), 11.26);
  // Read as a signed 32-bit number the numerator would be -1, so this holds only while unsigned
  // rationals are taken directly.
  value.read("4294967295/100000000 0/1 0/1");  // the full unsigned range
  EXPECT_DOUBLE_EQ(xif::ToDegrees(value), 42.94967295);
  // A zero denominator gives a value that is not finite instead of an exception.
  value.read("1/0 0/1 0/1");
  EXPECT_FALSE(std::isfinite(xif::ToDegrees(value)));
  // Signed rationals take the other way, through Exiv2's conversion, and each part brings its own
  // sign: -33 - 52/60.
  Exiv2::RationalValue negative;
  negative.read("-33/1 -52/1 0/1");
  EXPECT_DOUBLE_EQ(xif::ToDegrees(negative), -33.0 - 52.0 / 60.0);
  // Two, one and four components: too few and too many are both refused.
  for (const char* text : {"48/1 30/1", "48/1", "1/1 2/1 3/1 4/1"}) {
    value.read(text);
    EXPECT_THROW(xif::ToDegrees(value), xif::InvalidExifData_t) << text;
  }
}

}  // namespace
