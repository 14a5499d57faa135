/*
 * Checks the picture list for waypoint symbols, in which built-in pictures take the indexes 0 to
 * 248 and custom ones from a folder follow from 249. A custom file with number n stands for symbol
 * 500 + n; GetImageIndex and GetSymbol convert between symbol and index and fall back to 18 where
 * there is no picture. Several tests build a list from Picture, whose colour tells which resource
 * was asked for, while another looks at the list the program keeps per thread. The last test
 * covers the named symbol groups made from such a list.
 */
#include "vdb/records/VDB_WaypointImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;

// Built-in pictures of one colour each; the template is 24 by 24 as well.
gdi::DibSection_t Picture(int resourceId) {
  gdi::DibSection_t image(24, 24);
  // Puts the resource number into the colour bits below a full alpha: 4710 gives 0xFF001266. A
  // single pixel is then enough to tell which resource was loaded.
  image.Fill(0xFF000000u | static_cast<std::uint32_t>(resourceId));
  return image;
}

void WritePicture(const fs::path& path) {
  gdi::DibSection_t image(24, 24);
  image.Fill(0xFF00FF00u);
  gdi::SaveImageFile(image, path.wstring(), gdi::ContainerFormat_t::kPng);
}

// Returns a set because a directory is listed in no particular order.
std::set<std::wstring> FileNames(const fs::path& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().wstring());
  return names;
}

TEST(WaypointImages, CustomFileNames) {
  struct Case {
    const wchar_t* name;
    int n;  // -1: ignored
  } cases[] = {{L"5.png", 5},   {L"005.png", 5}, {L"63.bmp", 63}, {L"7", 7},        {L"64.png", -1},
               {L"abc.png", -1}, {L".png", -1},  {L"12a.png", -1}, {L"1.2.png", -1}, {L"000000000000000000001.png", 1}};
  // The name without its extension must be digits only, so 12a and 1.2 are ignored. 63 is the
  // highest number taken and 64 is ignored. Leading zeros do not count: 005 is 5, and the long row
  // of zeros before a 1 must not be taken for an overflow.
  for (const Case& c : cases) {
    const auto n = vdb::ParseCustomSymbolNumber(c.name);
    EXPECT_EQ(n.value_or(-1), c.n) << c.name;
  }
}

TEST(WaypointImages, OneSymbolPerNumberAndIgnoredNames) {
  const fs::path folder = vdtest::MakeTempDir("symbols1");
  // Seven files give two symbols: 5.png and 005.png share number 5, 10.png is number 10, and the
  // other four names are ignored.
  for (const char* name : {"5.png", "005.png", "64.png", "abc.png", ".png", "12a.png", "10.png"})
    WritePicture(folder / name);
  // The name is valid but the content cannot be decoded, so number 11 must end up without a
  // symbol.
  std::ofstream(folder / "11.png") << "not a picture";

  vdb::WaypointImages_t images(Picture, folder.wstring());
  EXPECT_EQ(images.GetCount(), 249u + 2);
  EXPECT_TRUE(images.HasCustomSymbol(5));
  EXPECT_TRUE(images.HasCustomSymbol(10));
  EXPECT_FALSE(images.HasCustomSymbol(11));
  // A number above 63 is an error in the calling code and asserts, whereas a file with such a name
  // is merely skipped.
  EXPECT_THROW(images.HasCustomSymbol(64), glo::Assert_t);
  EXPECT_EQ(images.GetImageIndex(200), 200);
  // 563 is the last custom symbol, 500 + 63, and has no file here; 300 belongs to neither range.
  // Both fall back to 18.
  EXPECT_EQ(images.GetImageIndex(563), 18);
  EXPECT_EQ(images.GetImageIndex(300), 18);
  EXPECT_GE(images.GetImageIndex(505), 249);
  EXPECT_EQ(images.GetSymbol(images.GetImageIndex(505)), 505);
  // The list holds 251 pictures, so index 260 lies past its end.
  EXPECT_EQ(images.GetSymbol(260), 18);
  EXPECT_EQ(images.GetSymbol(12), 12);
  // The built-in pictures sit at their codes.
  EXPECT_EQ(images.GetImage(7).GetPixel(0, 0), 0xFF000000u | (4703 + 7));

  // The old entry must be gone afterwards, which shows that the call replaces the list and does
  // not append to it.
  std::vector<vdb::SymbolEntry_t> entries{{1, L"stale"}};
  images.GetCustomSymbolEntries(entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (vdb::SymbolEntry_t{images.GetImageIndex(505), L"Custom Symbol"}));
  EXPECT_EQ(entries[1], (vdb::SymbolEntry_t{images.GetImageIndex(510), L"Custom Symbol"}));
}

TEST(WaypointImages, ANewFolderGetsTheEightTemplates) {
  // Only the parent exists. The constructor has to create the subfolder, and that is what triggers
  // the templates.
  const fs::path folder = vdtest::MakeTempDir("symbols2") / "Custom Waypoint Symbols";
  vdb::WaypointImages_t images(Picture, folder.wstring());
  EXPECT_EQ(FileNames(folder), (std::set<std::wstring>{L"000.png", L"001.png", L"002.png", L"003.png", L"004.png",
                                                      L"005.png", L"006.png", L"007.png"}));
  EXPECT_EQ(images.GetCount(), 249u + 8);
  // File 003.png is symbol 503, and its colour leads back to resource 4702, the template.
  EXPECT_EQ(images.GetImage(images.GetImageIndex(503)).GetPixel(0, 0), 0xFF000000u | 4702);

  // An existing empty folder stays empty.
  const fs::path empty = vdtest::MakeTempDir("symbols3");
  vdb::WaypointImages_t plain(Picture, empty.wstring());
  EXPECT_TRUE(FileNames(empty).empty());
  EXPECT_EQ(plain.GetCount(), 249u);
  vdb::WaypointImages_t noFolder(Picture, std::nullopt);
  // Without a folder there are no custom symbols, so even the first of them, 500, falls back.
  EXPECT_EQ(noFolder.GetImageIndex(500), 18);
}

// Copies the pixels into a vector, which can be compared as a whole and kept in a set.
std::vector<std::uint32_t> Pixels(const gdi::DibSection_t& image) {
  return {image.GetPixels(), image.GetPixels() + image.GetPixelCount()};
}

// The program's own list: the compiled-in pictures and the custom folder of
// the user's documents folder (private to the test run).
TEST(WaypointImages, TheProgramsPicturesAndCustomFolder) {
  vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  EXPECT_EQ(&vdb::WaypointImages_t::ForCurrentThread(), &images);
  vdb::WaypointImages_t* otherThreads = nullptr;
  // The pointer is only compared and never followed, as the list belongs to a thread that has
  // already ended.
  std::thread([&otherThreads] { otherThreads = &vdb::WaypointImages_t::ForCurrentThread(); }).join();
  EXPECT_NE(otherThreads, &images);

  // Every built-in symbol has a picture of its own.
  std::set<std::vector<std::uint32_t>> distinct;
  for (int code = 0; code < 249; ++code) {
    const gdi::DibSection_t& picture = images.GetImage(code);
    ASSERT_EQ(picture.GetWidth(), 24);
    ASSERT_EQ(picture.GetHeight(), 24);
    // A picture that is transparent throughout would have no opaque width.
    EXPECT_GT(images.GetOpaqueSize(code).width, 0.0f) << code;
    // Equal pictures collapse into one element, so a set smaller than 249 means that two symbols
    // look the same.
    distinct.insert(Pixels(picture));
  }
  EXPECT_EQ(distinct.size(), 249u);

  // The folder was made just now: eight copies of the template, loaded as
  // the custom symbols 500 to 507.
  const fs::path folder = fs::path(win::GetAppDocumentsFolder()) / "Custom Waypoint Symbols";
  EXPECT_EQ(FileNames(folder), (std::set<std::wstring>{L"000.png", L"001.png", L"002.png", L"003.png", L"004.png",
                                                      L"005.png", L"006.png", L"007.png"}));
  ASSERT_EQ(images.GetCount(), 249u + 8);
  const auto templatePicture = gdi::LoadResourceImage(4702, L"PNG");
  EXPECT_FALSE(distinct.count(Pixels(*templatePicture)));
  for (int n = 0; n < 8; ++n) {
    EXPECT_TRUE(images.HasCustomSymbol(n));
    EXPECT_EQ(Pixels(images.GetImage(images.GetImageIndex(500 + n))), Pixels(*templatePicture)) << n;
  }
  // 508 is the first number without a template file.
  EXPECT_EQ(images.GetImageIndex(508), 18);

  vdb::WaypointImages_t::ClearAll();
}

}  // namespace

namespace {

TEST(SymbolGroups, TwelveGroupsOfEveryBuiltInSymbolThenCustom) {
  const fs::path folder = vdtest::MakeTempDir("symbols4");
  WritePicture(folder / "000.png");
  vdb::WaypointImages_t images(Picture, folder.wstring());
  // The groups are made at the first call and then kept, so this test relies on no earlier call in
  // the same process with another list.
  const auto& groups = vdb::GetSymbolGroups(images);
  ASSERT_EQ(groups.size(), 13u);
  EXPECT_EQ(groups[0].name, L"Outdoor");
  EXPECT_EQ(groups[0].entries.front(), (vdb::SymbolEntry_t{61, L"Trail Head"}));
  EXPECT_EQ(groups[4].name, L"Marker");
  EXPECT_EQ(groups[4].entries[19], (vdb::SymbolEntry_t{141, L"Flag, Blue"}));
  EXPECT_EQ(groups[11].name, L"Number");
  EXPECT_EQ(groups[11].entries[1], (vdb::SymbolEntry_t{191, L"Number 1, Red"}));
  EXPECT_EQ(groups[11].entries[10], (vdb::SymbolEntry_t{189, L"Number 0, Green"}));
  std::set<int> codes;
  // No index may turn up twice. Together with the total of 249 checked below, each symbol is in
  // just one group.
  for (std::size_t g = 0; g < 12; ++g)
    for (const auto& entry : groups[g].entries) EXPECT_TRUE(codes.insert(entry.imageIndex).second) << entry.imageIndex;
  EXPECT_EQ(codes.size(), 249u);
  EXPECT_EQ(groups[12].name, L"Custom");
  // Index 249 is the first one behind the built-in pictures and belongs to 000.png, the only
  // custom file.
  EXPECT_EQ(groups[12].entries, (std::vector<vdb::SymbolEntry_t>{{249, L"Custom Symbol"}}));
  // Fixed for the run.
  vdb::WaypointImages_t other(Picture, std::nullopt);
  // This list has no custom symbols, and still the groups of the first list come back, Custom
  // included.
  EXPECT_EQ(&vdb::GetSymbolGroups(other), &groups);
}

}  // namespace
