// The map directory of a family: the cache per family and thread, opening,
// names, the city and street searches' iterators, direct record access,
// the country and state lists, and the maps of a family.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "geo/GEO_Box.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/MPL_Utilities.h"
#include "LabelsFixture.h"
#include "MapFixture.h"
#include "MdrFixture.h"
#include "MplInstalledProducts.h"
#include "ProductsFixture.h"
#include "SurveyMapFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

namespace fs = std::filesystem;

// The Windows locale id of US English. The searches get it explicitly, so their upper-casing does
// not hang on the settings of the machine that runs the tests.
constexpr unsigned kEnglish = 0x0409;
constexpr const char* kIndexName = "FAMILY01";

// Returns the message of the expected exception. An exception of another type is not caught here
// and fails the test by itself, and a missing one gives a text that matches no expected message.
// Exception_t comes first so that callers name it and leave Action_t to be deduced.
template <class Exception_t, class Action_t>
std::wstring DirectoryFailureText(Action_t action) {
  try {
    action();
  } catch (const Exception_t& e) {
    return e.GetMessage();
  }
  return L"(no failure)";
}

// Cities in collation order, a region table and a country table with
// second names, and three maps.
mapkit::Mdr DirectoryPlacesFamily() {
  mapkit::Mdr m;
  // Records refer to maps by their one-based place in this list: map number 1 is id 100, 2 is 200
  // and 3 is 300.
  m.maps = {100, 200, 300};
  auto& s = m.strings;
  m.cityFlags = 0x8;
  for (const char* name : {"AACHEN", "BERG", "BERGEN", "BERLIN", "BERN", "BONN", "KOELN"})
    m.cities.push_back({1, 1, false, 0, 0, s.Add(name)});
  m.countryFlags = 1;
  // 0x1D separates a first name from a second one. The literals are split after it because a hex
  // escape takes in every hex digit that follows, and the B and E of BELGIQUE are such digits.
  // Record 3 has the same text twice and record 4 has it once, which the country searches use to
  // test equal names.
  m.countries = {{1, s.Add("AUSTRIA")}, {1, s.Add("BELGIUM\x1D" "BELGIQUE")}, {1, s.Add("GERMANY\x1D" "GERMANY")},
                 {1, s.Add("GERMANY")}, {1, s.Add("SPAIN\x1D" "ESPANA")}};
  m.regionFlags = 1;
  m.regions = {{1, s.Add("BAVARIA\x1D" "BAYERN")}, {1, s.Add("HESSE")}, {1, s.Add("SAXONY\x1D" "SACHSEN")}};
  return m;
}

class MapDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = vdtest::MakeTempDir("mapdir"); }
  // Installed products live in a process-wide instance. Dropping it here keeps the families of one
  // test out of the next.
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The directory over a bundle folder of its own.
  std::unique_ptr<mpl::MapDirectory_t> Open(const mapkit::Mdr& mdr, bool withSort = false) {
    // The counter gives every call a folder of its own, so a test can hold several directories
    // open, or reopen changed data, without overwriting files in use.
    const fs::path folder = m_dir / ("index" + std::to_string(++m_folders));
    mapkit::WriteMdrIndexFolder(folder, kIndexName, mdr, withSort);
    return std::make_unique<mpl::MapDirectory_t>(7, mpl::OpenBundleDatabase(folder.wstring()), L"FAMILY01");
  }

  // Installs a product of each family; a family's search index (folder or
  // image) holds the index of `mdr` when given.
  void Install(const std::vector<std::pair<std::uint16_t, const mapkit::Mdr*>>& families, std::uint32_t kind = 1) {
    std::vector<prodkit::ProductFile> files;
    for (const auto& [id, mdr] : families) {
      prodkit::ProductFile file;
      // The family is the upper half of a product key and the product number the lower: family 7
      // gives 0x00070001, the key that later tests pass to GetMapDirectory.
      file.product.key = (std::uint32_t{id} << 16) | 1;
      file.product.name = "Topo " + std::to_string(id);
      file.product.folder = m_dir.string();
      // Without an index the family is installed all the same, but has no search index to open.
      // That is a different case from a family that is not installed at all.
      if (mdr == nullptr) {
        file.family.id = id;
      } else if (kind == 1) {
        const fs::path folder = m_dir / ("family" + std::to_string(id));
        mapkit::WriteMdrIndexFolder(folder, kIndexName, *mdr, true);
        file.family = prodkit::SearchIndexFamily(id, folder, 1);
      } else {
        const fs::path image = m_dir / ("family" + std::to_string(id) + ".img");
        vdtest::WriteFileBytes(image, mapkit::MdrIndexImage(kIndexName, *mdr, true));
        file.family = prodkit::SearchIndexFamily(id, image, 0);
      }
      files.push_back(file);
    }
    // The products go in together through one call, after their index files have been written.
    mpltest::InstallProducts(m_dir, files);
  }

  const fs::path& Dir() const { return m_dir; }

  // Family 59 of product 0x003B0001: its map index names map 1234, which
  // `map` becomes, and its search index is `family`.
  void InstallFamily59(mapkit::Map map, const mapkit::Mdr& family) {
    mapkit::MapIndexFile index;
    // 0x3B is 59, so the key in the index entry, the product key below and the family number have
    // to change together.
    index.entries = {{1234, 0x003B0001, 1}};
    vdtest::WriteFileBytes(m_dir / "family59.idx", mapkit::MapIndexBytes(index));
    // The map is taken by value and renamed here. Its file name, its header id and the index entry
    // must all say 1234, because the family is searched by id and the file is then opened by name.
    map.name = "00001234";
    map.tre.mapId = 1234;
    vdtest::WriteFileBytes(m_dir / "00001234.img", mapkit::MapImage(map.name, mapkit::WriteSubfiles(map)));
    mapkit::WriteMdrIndexFolder(m_dir / "family59", kIndexName, family, true);
    prodkit::ProductFile file;
    file.product.key = 0x003B0001;
    file.product.folder = m_dir.string();
    file.family = prodkit::SearchIndexFamily(59, m_dir / "family59", 1, m_dir / "family59.idx");
    mpltest::InstallProducts(m_dir, {file});
  }

 private:
  fs::path m_dir;
  int m_folders = 0;
};

// Collects the names in the order the search yields them, so comparing the result also checks the
// order. Options 0 give the names as they are stored.
std::vector<std::wstring> DirectoryCityNames(mpl::MapDirectory_t& directory, const mpl::CityCriteria_t& criteria,
                                    std::uint32_t options = mpl::kMixedCase) {
  std::vector<std::wstring> names;
  for (const mpl::FoundCity_t& city : directory.FindCities(criteria)) names.push_back(city.GetName(directory, options));
  return names;
}

// Takes the name held in the found record itself, without asking the directory, so the text is in
// its stored case.
template <class Found_t>
std::vector<std::wstring> FoundNames(const std::vector<Found_t>& found) {
  std::vector<std::wstring> names;
  for (const Found_t& f : found) names.push_back(f.name);
  return names;
}

// --- the cache -----------------------------------------------------------------------------

TEST_F(MapDirectoryTest, FamilyZeroAndUnknownFamiliesGiveTheOneClosedDirectoryOfTheThread) {
  Install({{9, nullptr}});
  mpl::MapDirectory_t& zero = mpl::MapDirectory_t::ForFamily(0);
  EXPECT_FALSE(zero.IsOpen());
  EXPECT_EQ(&mpl::MapDirectory_t::ForFamily(0), &zero);
  // The cache size is taken after family 0 has its entry. Asking for family 55 must give that same
  // object and leave the size alone, so unknown families cannot fill the cache.
  const std::size_t held = mpl::GetMapDirectoryCount();
  EXPECT_EQ(&mpl::MapDirectory_t::ForFamily(55), &zero);  // not installed
  EXPECT_EQ(mpl::GetMapDirectoryCount(), held);
  // On a closed directory the family, the locale and the searches fail their check, while the
  // counts and the "has" questions answer with 0 and false. Callers can therefore ask what is
  // there before they search.
  EXPECT_THROW(zero.GetFamily(), glo::Assert_t);
  EXPECT_THROW(zero.GetLocale(), glo::Assert_t);
  EXPECT_EQ(zero.GetMapCount(), 0u);
  EXPECT_FALSE(zero.HasRegions());
  EXPECT_THROW(zero.FindCities(mpl::CityCriteria_t(L"B", kEnglish, 1252)), glo::Assert_t);

  // A family without a search index: a closed directory of its own, kept.
  mpl::MapDirectory_t& none = mpl::MapDirectory_t::ForFamily(9);
  // Unlike an unknown family, an installed one without an index gets an entry of its own. Keeping
  // it means that the next request finds the closed directory instead of looking for an index
  // again.
  EXPECT_NE(&none, &zero);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(mpl::GetMapDirectoryCount(), held + 1);
  EXPECT_EQ(&mpl::MapDirectory_t::ForFamily(9), &none);
}

TEST_F(MapDirectoryTest, ASearchIndexWithoutDirectoryFilesFailsAndTheFamilyGetsFamilyZero) {
  // The folder exists but holds no files, so the search index is configured and the failure comes
  // from looking for the directory files in it.
  fs::create_directories(Dir() / "empty");
  prodkit::ProductFile file;
  file.product.key = 0x000B0001;
  file.product.folder = Dir().string();
  file.family = prodkit::SearchIndexFamily(11, Dir() / "empty", 1);
  mpltest::InstallProducts(Dir(), {file});
  // OpenFamilyDirectory reports the cause, with the family and the path. ForFamily absorbs the
  // same failure and hands out the closed directory of family 0, so its callers have to check
  // IsOpen.
  EXPECT_EQ(DirectoryFailureText<mpl::MapException_t>([] { mpl::OpenFamilyDirectory(11); }),
            L"No map directory files found.\nFamily: 11\nMdr file name: " + (Dir() / "empty").wstring() + L"\n");
  EXPECT_EQ(&mpl::MapDirectory_t::ForFamily(11), &mpl::MapDirectory_t::ForFamily(0));
}

// Runs the action on a thread of its own, whose directories go with it.
template <class Action_t>
void OnOwnThread(Action_t action) {
  // The join makes sure that the thread and its directories are gone when this returns, and that
  // locals captured by reference outlive their use. An exception leaving the action would end the
  // whole process, which is why several tests catch inside it.
  std::thread(action).join();
}

TEST_F(MapDirectoryTest, EachThreadOpensItsOwnDirectoryWhichGoesWithTheThread) {
  const mapkit::Mdr family = DirectoryPlacesFamily();
  for (std::uint32_t kind : {1u, 0u}) {
    SCOPED_TRACE(kind == 1 ? "bundle" : "image");
    Install({{7, &family}}, kind);
    // Counts are compared with this starting value, since the main thread may still hold
    // directories from earlier tests.
    const std::size_t before = mpl::GetMapDirectoryCount();
    OnOwnThread([&] {
      mpl::MapDirectory_t& mine = mpl::GetMapDirectory(0x00070001);
      ASSERT_TRUE(mine.IsOpen());
      EXPECT_EQ(mine.GetFamily(), 7);
      EXPECT_EQ(mine.GetMapCount(), 3u);
      // The product key 0x00070001 and the family number 7 lead to the same cached object within a
      // thread.
      EXPECT_EQ(&mpl::MapDirectory_t::ForFamily(7), &mine);
      EXPECT_EQ(mpl::GetMapDirectoryCount(), before + 1);
      mpl::MapDirectory_t* theirs = nullptr;
      bool theirsOpen = false;
      OnOwnThread([&] {
        theirs = &mpl::MapDirectory_t::ForFamily(7);
        // Whether it is open is noted while the inner thread still runs. Afterwards its directory
        // no longer exists, and the saved pointer may be compared but not followed.
        theirsOpen = theirs->IsOpen();
        EXPECT_EQ(mpl::GetMapDirectoryCount(), before + 2);
      });
      EXPECT_NE(theirs, &mine);
      EXPECT_TRUE(theirsOpen);
      // The ended thread's directory is closed and gone.
      EXPECT_EQ(mpl::GetMapDirectoryCount(), before + 1);
    });
    EXPECT_EQ(mpl::GetMapDirectoryCount(), before);
  }
}

TEST_F(MapDirectoryTest, TheSortFileOfTheSameNameIsUsedWhenPresent) {
  const mapkit::Mdr family = DirectoryPlacesFamily();
  // A missing sort file is no error: the directory opens, with no sort name recorded and the file
  // of the search context left closed.
  const auto without = Open(family, false);
  EXPECT_TRUE(without->IsOpen());
  EXPECT_EQ(without->GetContext()->sort_name[0], '\0');
  EXPECT_FALSE(MDB_file_is_open(without->GetSearchContext()->file));
  const auto with = Open(family, true);
  EXPECT_STREQ(with->GetContext()->sort_name, kIndexName);
  EXPECT_TRUE(MDB_file_is_open(with->GetSearchContext()->file));
}

TEST_F(MapDirectoryTest, CodePageZeroReadsAs1252) {
  mapkit::Mdr family = DirectoryPlacesFamily();
  family.codePage = 0;
  // Zero in the header means that no code page was given, and both the code page and the locale
  // derived from it then follow 1252. A page that is given, such as 1250, is kept.
  const auto directory = Open(family);
  EXPECT_EQ(directory->GetCodePage(), 1252);
  EXPECT_EQ(directory->GetLocale(), mpl::CodePageToLocale(1252));
  family.codePage = 1250;
  EXPECT_EQ(Open(family)->GetCodePage(), 1250);
}

// --- names -----------------------------------------------------------------------------------

TEST_F(MapDirectoryTest, NamesInMixedCaseSecondNamesAndPreferredNames) {
  mapkit::Mdr family = DirectoryPlacesFamily();
  // Add returns the offset of the text in the string pool. GetName works from that offset alone,
  // so these two names need no city or street record.
  const std::uint32_t plain = family.strings.Add("THE OLD MILL");
  const std::uint32_t two = family.strings.Add("MUNICH\x1D" "MUENCHEN");
  const auto directory = Open(family);
  EXPECT_EQ(directory->GetName(plain, mpl::kFirstName), L"THE OLD MILL");
  EXPECT_EQ(directory->GetName(plain, mpl::kMixedCase), L"The Old Mill");
  // A name without a second part yields an empty text, not the first name, so a caller can tell
  // that there is none.
  EXPECT_EQ(directory->GetName(plain, mpl::kSecondName), L"");
  EXPECT_EQ(directory->GetPreferredName(plain), L"The Old Mill");
  EXPECT_EQ(directory->GetName(two, mpl::kFirstName), L"MUNICH");
  EXPECT_EQ(directory->GetName(two, mpl::kSecondName), L"MUENCHEN");
  // The preferred name is the second one when there is one, left in its stored capitals. Without
  // it the first name is taken and put into mixed case, as with The Old Mill.
  EXPECT_EQ(directory->GetPreferredName(two), L"MUENCHEN");
  EXPECT_THROW(directory->GetName(0xFFFFFFFFu, 0), mpl::MdbException_t);
}

// --- city search -----------------------------------------------------------------------------

TEST_F(MapDirectoryTest, CitySearchesByPrefixInEveryCase) {
  const auto directory = Open(DirectoryPlacesFamily(), true);
  // The 3 keeps the search to names that begin with the text. BER therefore gives four cities and
  // stops before BONN.
  const std::vector<std::wstring> upper = DirectoryCityNames(*directory, mpl::CityCriteria_t(L"BER", kEnglish, 1252, 3));
  EXPECT_EQ(upper, (std::vector<std::wstring>{L"Berg", L"Bergen", L"Berlin", L"Bern"}));
  // The typed text is upper-cased before comparing, so its case changes nothing. The case of the
  // result depends on the options alone: mixed case by default, and the stored capitals with 0
  // below.
  EXPECT_EQ(DirectoryCityNames(*directory, mpl::CityCriteria_t(L"ber", kEnglish, 1252, 3)), upper);
  EXPECT_EQ(DirectoryCityNames(*directory, mpl::CityCriteria_t(L"Ber", kEnglish, 1252, 3), 0),
            (std::vector<std::wstring>{L"BERG", L"BERGEN", L"BERLIN", L"BERN"}));
  const auto none = directory->FindCities(mpl::CityCriteria_t(L"ZZZ", kEnglish, 1252, 3));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.begin(), none.end());
}

TEST_F(MapDirectoryTest, ACopiedCityIteratorGoesOnByItself) {
  const auto directory = Open(DirectoryPlacesFamily(), true);
  const mpl::CityCriteria_t criteria(L"B", kEnglish, 1252, 3);
  mpl::CitySearchIter_t it = directory->FindCities(criteria).begin();
  ++it;  // BERGEN
  // The copy needs its own search state. Two steps take it from BERGEN over BERLIN to BERN while
  // `it` stays on BERGEN, and the next step of `it` must then give BERLIN. With shared state it
  // would go on from where the copy stopped.
  mpl::CitySearchIter_t copy = it;
  ++copy;
  ++copy;
  EXPECT_EQ(copy->GetName(*directory, 0), L"BERN");
  EXPECT_EQ(it->GetName(*directory, 0), L"BERGEN");
  ++it;
  EXPECT_EQ(it->GetName(*directory, 0), L"BERLIN");
}

// Cancels every progress call after the first `allowed`.
struct DirectoryCancel_t {
  int allowed = 0;
  std::atomic<int> calls{0};
  // The engine passes the object back as the untyped last argument. A result of 1 goes on and 0
  // cancels. The count is compared before it is raised: with `allowed` 1 the first call sees 0 < 1
  // and goes on, the second sees 1 < 1 and cancels.
  static int Ask(int, int, void* self) {
    auto* c = static_cast<DirectoryCancel_t*>(self);
    return c->calls++ < c->allowed ? 1 : 0;
  }
};

TEST_F(MapDirectoryTest, EngineStatusesOfFirstAndLaterSteps) {
  mapkit::Mdr family = DirectoryPlacesFamily();
  // Twenty cities of map 2 between two of map 1, so that a step of a search
  // in map 1 asks the progress callback; then one whose principal record
  // does not exist.
  family.cities.clear();
  // The bits must match the fields filled in below: 0x8 for names in the string pool, 0x100 for
  // the street links and 0x1000 for the flags byte.
  family.cityFlags = 0x8 | 0x100 | 0x1000;
  family.cities.push_back({1, 1, false, 0, 0, family.strings.Add("CAAA"), 1});
  for (int i = 0; i < 20; ++i)
    family.cities.push_back({2, 1, false, 0, 0, family.strings.Add("CB" + std::string(1, char('A' + i))), 1});
  // The table has 1 + 20 + 1 = 22 records, so the 99 given here points past its end. That is
  // harmless until a search has to follow it.
  family.cities.push_back({1, 1, false, 0, 0, family.strings.Add("CZ"), 99, 0, 0x40});
  const auto directory = Open(family, true);

  DirectoryCancel_t cancelAll;
  directory->SetProgressCallback(&DirectoryCancel_t::Ask, &cancelAll);
  // Cancelled in its first step, a search has nothing to show and throws, with engine code 4 and
  // the text in the upper-cased form it was searched by.
  try {
    directory->FindCities(mpl::CityCriteria_t(L"caa", kEnglish, 1252, 3));
    FAIL();
  } catch (const mpl::SearchException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Error code: 4\nString: CAA\n");
  }

  DirectoryCancel_t cancelLater;
  // One call is let through. The first city is found, and the cancellation comes while the search
  // passes over the twenty cities of map 2. It then ends the loop like an ordinary end, leaving
  // city 1 as the whole result.
  cancelLater.allowed = 1;
  directory->SetProgressCallback(&DirectoryCancel_t::Ask, &cancelLater);
  const mpl::CityCriteria_t inMap1(L"C", kEnglish, 1252, 0, {1});
  std::vector<std::uint32_t> found;
  for (const mpl::FoundCity_t& city : directory->FindCities(inMap1)) found.push_back(city.city);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{1}));  // cancelled quietly while stepping

  // Without this the cancelling callback would stop the step below as well, and the record with
  // the bad reference would never be reached.
  directory->SetProgressCallback(nullptr, nullptr);
  // The last argument asks for cities with streets, which makes the search follow the reference of
  // CZ. The first city is in order, so begin succeeds, and the failure comes from the step: unlike
  // a cancellation, a read error in a later step is thrown.
  const mpl::CityCriteria_t withStreets(L"C", kEnglish, 1252, 0, {1}, {}, true);
  mpl::CitySearchIter_t it = directory->FindCities(withStreets).begin();
  ASSERT_NE(it, mpl::CitySearchIter_t());
  EXPECT_EQ(it->city, 1u);
  EXPECT_THROW(++it, mpl::MdbException_t);
}

// --- street search ---------------------------------------------------------------------------

// Streets of three maps in name order, MAIN ST in all three; two cities
// whose streets section 20 lists in name order by record of section 7:
// ALPHA (link 1) MAIN ST of map 1 and OAK RD, BETA (link 3) ELM ST, MAIN ST
// of map 3 and MAPLE RD.
mapkit::Mdr DirectoryStreetsFamily() {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  auto& s = m.strings;
  s.Add("");
  m.streetFlags = 1 | 2;  // strings, run marks
  const struct {
    const char* name;
    std::uint32_t map;
  } streets[] = {{"ELM ST", 1},  {"MAIN AVE", 1}, {"MAIN ST", 1}, {"MAIN ST", 2},
                 {"MAIN ST", 3}, {"MAPLE RD", 2}, {"OAK RD", 2}};
  for (std::size_t i = 0; i < std::size(streets); ++i) {
    // A run is a series of records with the same name, and its first record carries the mark
    // 0x800000. Of the MAIN ST records 3, 4 and 5 just record 3 is marked. The low bits hold a
    // label that differs for each record. The names must stay sorted, or equal names would not be
    // neighbours.
    const bool starts = i == 0 || std::string(streets[i].name) != streets[i - 1].name;
    m.streets.push_back({streets[i].map, (starts ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1),
                         s.Add(streets[i].name)});
  }
  m.cityFlags = 8 | 0x10 | 0x100 | 0x1000;  // strings, run marks, street links, flags byte
  m.cities = {{1, 1, false, 0x800001, 0, s.Add("ALPHA"), 1, 0, 0xC0},
              {2, 1, false, 0x800002, 0, s.Add("BETA"), 3, 0, 0xC0}};
  m.byCity.flags = 0x800;
  // Entries 1 and 2 are ALPHA's: street 3 (MAIN ST of map 1) and 7 (OAK RD). Entries 3 to 5 are
  // BETA's: street 1 (ELM ST), 5 (MAIN ST of map 3) and 6 (MAPLE RD). The links 1 and 3 in the
  // city records point at the first entry of each group, so inserting an entry means changing them
  // too.
  for (std::uint32_t street : {3u, 7u, 1u, 5u, 6u}) m.byCity.shorts.push_back({street});
  return m;
}

std::vector<std::wstring> DirectoryStreetNames(mpl::MapDirectory_t& directory, const mpl::StreetCriteria_t& criteria,
                                               std::uint32_t options = mpl::kMixedCase) {
  std::vector<std::wstring> names;
  // The found record carries a copy of the table entry, and the name is looked up from that entry,
  // so the helper works the same for the street table and for a city's list.
  for (const mpl::FoundStreet_t& street : directory.FindStreets(criteria))
    names.push_back(directory.GetNameOfEntry(street.entry, options));
  return names;
}

using WideNames = std::vector<std::wstring>;

TEST_F(MapDirectoryTest, StreetSearchesByPrefixAndMapInEveryCase) {
  const auto directory = Open(DirectoryStreetsFamily(), true);
  const struct {
    const wchar_t* text;
    std::uint32_t flags;
    // An empty set allows every map. Otherwise a run counts when one of its records is of an
    // allowed map: with {2}, MAIN ST is found through record 4 although the run starts in map 1,
    // and MAIN AVE, which is in map 1 alone, drops out.
    std::set<std::uint32_t> maps;
    WideNames names;
  } cases[] = {
      // The run of three equal names comes once.
      {L"MAIN", 3, {}, {L"Main Ave", L"Main St"}},
      {L"main", 3, {}, {L"Main Ave", L"Main St"}},
      {L"Main S", 0, {}, {L"Main St", L"Maple Rd", L"Oak Rd"}},  // mode 0: on to the end
      {L"m", 0, {2}, {L"Main St", L"Maple Rd", L"Oak Rd"}},
      {L"e", 0, {3}, {L"Main St"}},
      {L"ZZZ", 3, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(glo::ToUtf8(c.text));
    EXPECT_EQ(DirectoryStreetNames(*directory, mpl::StreetCriteria_t(c.text, kEnglish, 1252, c.flags, c.maps)),
              c.names);
  }
  const auto none = directory->FindStreets(mpl::StreetCriteria_t(L"zzz", kEnglish, 1252, 3));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.begin(), none.end());

  // Without a city the entries are those of the street table: a run is
  // reported at its first record.
  mpl::StreetSearchIter_t it = directory->FindStreets(mpl::StreetCriteria_t(L"main", kEnglish, 1252, 3)).begin();
  ASSERT_FALSE(it.IsEnd());
  // Records 1 and 2 are ELM ST and MAIN AVE, so the first hit is index 2 and the run of MAIN ST
  // follows at index 3, in map 1. Kind 0 marks an index into the street table, as against 1 for a
  // city's list.
  EXPECT_EQ(it->index, 2u);
  ++it;
  EXPECT_EQ(it->index, 3u);
  EXPECT_EQ(it->kind, 0);
  EXPECT_FALSE(it->packed);
  EXPECT_EQ(it->entry.map, 1u);
  EXPECT_EQ(directory->GetNameOfEntry(it->entry, 0), L"MAIN ST");
  // A place of another kind than a city restricts nothing.
  mpl::PlaceRestriction_t region;
  // Kind 1 is a city, the kind used for ALPHA and BETA in the next test. With kind 4 the number is
  // not used to narrow the search, and OAK RD is found as it would be without a place.
  region.kind = 4;
  region.number = 1;
  EXPECT_EQ(DirectoryStreetNames(*directory, mpl::StreetCriteria_t(L"O", kEnglish, 1252, 3, {}, region)),
            WideNames{L"Oak Rd"});
}

TEST_F(MapDirectoryTest, ACitysStreetsAreReadInTheOrderOfItsOwnEntries) {
  const auto directory = Open(DirectoryStreetsFamily(), true);
  mpl::PlaceRestriction_t beta;
  beta.kind = 1;
  beta.number = 2;
  // With flags 0 the search starts at the first name not before M and runs on, but ends with the
  // city's own entries. ELM ST, entry 3, lies before the start, and OAK RD belongs to ALPHA.
  const mpl::StreetCriteria_t inBeta(L"m", kEnglish, 1252, 0, {}, beta);
  EXPECT_EQ(DirectoryStreetNames(*directory, inBeta), (WideNames{L"Main St", L"Maple Rd"}));
  // Entries 4 and 5 of the city's order, which are other streets of the
  // street table.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // index, map
  for (const mpl::FoundStreet_t& street : directory->FindStreets(inBeta)) {
    EXPECT_EQ(street.kind, 1);
    EXPECT_FALSE(street.packed);
    found.emplace_back(street.index, street.entry.map);
  }
  // Entry 4 is street 5, in map 3, and entry 5 is street 6, in map 2. Read as numbers of the
  // street table, 4 and 5 would be the MAIN ST records of maps 2 and 3, so `index` means nothing
  // without `kind`.
  EXPECT_EQ(found, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 3}, {5, 2}}));
  mpl::PlaceRestriction_t alpha = beta;
  alpha.number = 1;
  // The empty text starts at ALPHA's first entry. The search must stop after entry 2 and not run
  // on into BETA's entries, which follow directly.
  EXPECT_EQ(DirectoryStreetNames(*directory, mpl::StreetCriteria_t(L"", kEnglish, 1252, 0, {}, alpha)),
            (WideNames{L"Main St", L"Oak Rd"}));
  EXPECT_TRUE(directory->FindStreets(mpl::StreetCriteria_t(L"elm", kEnglish, 1252, 3, {}, alpha)).IsEmpty());

  // A city's packed list: its entries are read through the list the
  // engine found.
  mapkit::Mdr packed = mpltest::PackedListFamily({5, 2, 1}, {3, 4});
  packed.streetFlags = 1;
  // The numbers are padded to two digits, so that name order equals record order: without the
  // zero, S10 would sort before S2.
  for (std::uint32_t i = 1; i <= 12; ++i)
    packed.streets[i - 1].string = packed.strings.Add("S" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  const auto listed = Open(packed, true);
  mpl::PlaceRestriction_t first;
  first.kind = 1;
  first.number = 1;
  const mpl::StreetCriteria_t inFirst(L"s", kEnglish, 1252, 0, {}, first);
  EXPECT_EQ(DirectoryStreetNames(*listed, inFirst, 0), (WideNames{L"S07", L"S10", L"S11"}));
  // A copy: the found record belongs to the iterator, which ends with the statement.
  const mpl::FoundStreet_t one = *listed->FindStreets(inFirst).begin();
  EXPECT_TRUE(one.packed);
  // The found record brings along the packed list it was read from, whose count agrees with the
  // three names above.
  EXPECT_EQ(one.list.count, 3u);
}

// The engine is asked for the short form of the names (without the
// street's leading characters), which its search record then holds.
TEST_F(MapDirectoryTest, TheStreetSearchAsksForShortNames) {
  mapkit::Mdr family;
  family.maps = {100};
  family.streetFlags = 1 | 0x20;  // strings, character counts
  // The 4 is the number of leading characters to leave out: THE and the space after it. The street
  // is thus found by "mall", and the search record holds MALL, while the name of the entry stays
  // THE MALL.
  family.streets = {{1, 0x800001, family.strings.Add("THE MALL"), 4}};
  const auto directory = Open(family, true);
  mpl::StreetSearch_t state;
  mpl::FoundStreet_t found;
  // The first step is called directly, without the range and iterator around it, because the
  // search state with its name buffer has to be looked at.
  ASSERT_TRUE(mpl::impl::DirectoryStreetFirst_t()(*directory, mpl::StreetCriteria_t(L"mall", kEnglish, 1252, 3),
                                                  state, found));
  EXPECT_STREQ(state.name, "MALL");
  EXPECT_EQ(directory->GetNameOfEntry(found.entry, 0), L"THE MALL");
  // A copy of the state has its own buffer.
  const mpl::StreetSearch_t copy = state;
  // The engine record inside the state points at the state's own name buffer. A plain memberwise
  // copy would keep pointing into the original, so copying has to set this pointer anew.
  EXPECT_EQ(copy.engine.name, copy.name);
  EXPECT_STREQ(copy.name, "MALL");
}

TEST_F(MapDirectoryTest, ACopiedStreetIteratorGoesOnByItself) {
  const auto directory = Open(DirectoryStreetsFamily(), true);
  const mpl::StreetCriteria_t criteria(L"e", kEnglish, 1252, 0);
  mpl::StreetSearchIter_t it = directory->FindStreets(criteria).begin();  // ELM ST
  ++it;                                                                   // MAIN AVE
  mpl::StreetSearchIter_t copy = it;
  EXPECT_EQ(copy, it);
  // A step goes from run to run, not from record to record. The first leads from MAIN AVE to MAIN
  // ST and the second passes the three records of MAIN ST to reach MAPLE RD.
  ++copy;
  ++copy;
  EXPECT_EQ(directory->GetNameOfEntry(copy->entry, 0), L"MAPLE RD");
  EXPECT_EQ(directory->GetNameOfEntry(it->entry, 0), L"MAIN AVE");
  EXPECT_NE(copy, it);
  ++it;
  EXPECT_EQ(directory->GetNameOfEntry(it->entry, 0), L"MAIN ST");
  // Two more steps lead to OAK RD and past the last record. The original iterator keeps its place
  // even when the copy has reached its end.
  ++copy;
  ++copy;
  EXPECT_TRUE(copy.IsEnd());
  EXPECT_EQ(directory->GetNameOfEntry(it->entry, 0), L"MAIN ST");
}

TEST_F(MapDirectoryTest, StreetSearchStatusesOfFirstAndLaterSteps) {
  // Twenty streets of map 2 between two of map 1, so that a later step of
  // a search in map 1 asks the progress callback; then one of map 1 whose
  // name the pool does not hold. A sub-table of 2-byte prefixes keeps the
  // first step to the names of its own prefix.
  mapkit::Mdr family;
  family.maps = {100, 200};
  family.streetFlags = 1 | 2 | (1 << 2);
  mapkit::MdrSubTable prefixes;
  prefixes.flags = mapkit::MdrSubTableFlags(2, 1);
  // Each entry gives a prefix and the first street record that has it: BAAA is record 1, the
  // twenty BB streets are 2 to 21, and BZ is 22. These numbers have to follow any change in the
  // number of streets added below.
  prefixes.records = {{"BA", 1}, {"BB", 2}, {"BZ", 22}};
  family.subTables = mapkit::MdrSubTables({prefixes});
  std::uint32_t label = 0;
  // Every street gets the run mark, since no two names are equal, and a new label number, so none
  // is taken for a repetition of the one before.
  const auto add = [&](std::uint32_t map, std::uint32_t string) {
    family.streets.push_back({map, 0x800000u | ++label, string});
  };
  add(1, family.strings.Add("BAAA"));
  for (int i = 0; i < 20; ++i) add(2, family.strings.Add("BB" + std::string(1, char('A' + i))));
  add(1, family.strings.Add("BZ"));
  const auto directory = Open(family, true);

  DirectoryCancel_t cancelAll;
  // The first step fails here as in the city search: a cancellation before anything was found is
  // thrown with code 4 and the upper-cased text.
  directory->SetProgressCallback(&DirectoryCancel_t::Ask, &cancelAll);
  EXPECT_EQ(DirectoryFailureText<mpl::SearchException_t>(
                [&] { directory->FindStreets(mpl::StreetCriteria_t(L"baa", kEnglish, 1252, 3)); }),
            L"Error code: 4\nString: BAA\n");

  DirectoryCancel_t cancelLater;
  // The first step of this search gets its one permitted call. The next one has twenty streets of
  // map 2 to pass over, is cancelled there and ends the loop, with street 1 already reported.
  cancelLater.allowed = 1;
  directory->SetProgressCallback(&DirectoryCancel_t::Ask, &cancelLater);
  std::vector<std::uint32_t> found;
  for (const mpl::FoundStreet_t& street : directory->FindStreets(mpl::StreetCriteria_t(L"B", kEnglish, 1252, 0, {1})))
    found.push_back(street.index);
  EXPECT_EQ(found, (std::vector<std::uint32_t>{1}));  // cancelled quietly while stepping
  directory->SetProgressCallback(nullptr, nullptr);

  // The last street, BZ, now refers to a place beyond the pool. The data has to be written and
  // opened again, since the open directory reads the files written before.
  family.streets.back().string = 0x7FFFFF;
  const auto damaged = Open(family, true);
  // Finding BAAA does not touch the bad name, so begin succeeds. The step looks for the next
  // street of map 1, comes to BZ and has to throw; ending quietly would hide the unreadable data.
  mpl::StreetSearchIter_t it = damaged->FindStreets(mpl::StreetCriteria_t(L"BAA", kEnglish, 1252, 0, {1})).begin();
  ASSERT_FALSE(it.IsEnd());
  EXPECT_EQ(it->index, 1u);
  EXPECT_THROW(++it, mpl::MdbException_t);
}

// Generated names of three maps over regions and countries, under a sort
// file that folds the accented E: every prefix finds the runs of the names
// that start with it, once each and in order, and only runs with a street
// of an allowed map.
TEST_F(MapDirectoryTest, StreetSearchesOverALargeFamilyFindEveryRunOfThePrefix) {
  const mapkit::MdrNames streets = mapkit::MdrGenerateNames(600, 23);
  mapkit::Mdr family = mapkit::MdrNameFamily(streets, mapkit::MdrGenerateNames(50, 29));
  mapkit::MdrAddRegions(family, streets, 4);
  mapkit::MdrAddCountries(family, streets, 3);
  const fs::path folder = Dir() / "large";
  fs::create_directories(folder);
  // The index is written without its usual sort file, because the next statement puts one with a
  // different folding in its place. That file takes over the family's sort id and version and
  // bears the same base name.
  for (const auto& [name, bytes] : mapkit::MdrIndexFiles(kIndexName, family, false))
    vdtest::WriteFileBytes(folder / name, bytes);
  vdtest::WriteFileBytes(folder / (std::string(kIndexName) + ".SRT"),
                         mapkit::MdrFoldingSortFile(family.sortId, family.sortVersion, {{0xC9, 'E'}}));
  mpl::MapDirectory_t directory(7, mpl::OpenBundleDatabase(folder.wstring()), L"FAMILY01");
  ASSERT_TRUE(directory.IsOpen());

  for (const std::wstring prefix : {L"b", L"ne", L"s\u00e9", L"AE", L"nnn"}) {
    for (const std::set<std::uint32_t>& maps : {std::set<std::uint32_t>{}, std::set<std::uint32_t>{2}}) {
      SCOPED_TRACE(glo::ToUtf8(prefix) + (maps.empty() ? " all maps" : " map 2"));
      const std::string typed = mapkit::MdrPrimary(glo::ToNarrowString(glo::ToUpper(prefix, kEnglish), 1252));
      WideNames expected;
      for (std::size_t i = 0; i < streets.names.size(); ++i) {
        // Records inside a run are skipped, since a run is reported once. rfind with position 0
        // looks at the beginning alone, which makes it a test for the prefix.
        if (!mapkit::MdrStartsRun(streets, i) || mapkit::MdrPrimary(streets.names[i]).rfind(typed, 0) != 0) continue;
        bool allowed = maps.empty();
        // Goes through the records of the run, from its first record to just before the next run
        // start, until one is of an allowed map. Looking at the first record alone would miss runs
        // that reach map 2 later on.
        for (std::size_t k = i; !allowed && k < streets.names.size() && (k == i || !mapkit::MdrStartsRun(streets, k)); ++k)
          allowed = maps.count(streets.maps[k]) != 0;
        // The name itself is expected, with its accents. The folded form serves for comparing and
        // must not show up in results.
        if (allowed) expected.push_back(glo::ToWideString(streets.names[i], 1252));
      }
      EXPECT_EQ(DirectoryStreetNames(directory, mpl::StreetCriteria_t(prefix, kEnglish, 1252, 3, maps), 0), expected);
    }
  }
}

// --- records ----------------------------------------------------------------------------------

TEST_F(MapDirectoryTest, RecordNumbersAndMapIds) {
  const auto directory = Open(DirectoryPlacesFamily());
  const std::uint32_t count = static_cast<std::uint32_t>(DirectoryPlacesFamily().cities.size());
  MDB_mdr_city_type city{};
  // Record numbers run from 1 to the count. Both neighbours of that range, 0 and count + 1, are
  // refused, and the last valid number, 7, reads KOELN.
  EXPECT_THROW(directory->ReadCity(0, city), mpl::MdbException_t);
  EXPECT_THROW(directory->ReadCity(count + 1, city), mpl::MdbException_t);
  directory->ReadCity(count, city);
  EXPECT_EQ(directory->GetName(city.string, 0), L"KOELN");
  MDB_mdr_country_type country{};
  EXPECT_THROW(directory->ReadCountry(6, country), mpl::MdbException_t);

  for (std::uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(directory->GetMapNumber(directory->GetMapId(n)), n);
  EXPECT_EQ(directory->GetMapId(2), 200u);
  // 150 lies between two ids that exist, so a lookup that settles for the nearest entry would be
  // noticed. The message names the id that was looked for.
  EXPECT_EQ(DirectoryFailureText<mpl::MdbException_t>([&] { directory->GetMapNumber(150); }),
            L"MapId: 150\nBad map id\nError code: 3\n");
  EXPECT_EQ(DirectoryFailureText<mpl::MdbException_t>([&] { directory->GetMapId(4); }),
            L"RecNum: 4\nBad record num\nError code: 1\n");
  EXPECT_THROW(directory->GetMapId(0), mpl::MdbException_t);
  // The set starts with a foreign id. After the call 5 is gone, so CollectMapIds replaces the
  // contents and does not add to them.
  std::set<std::uint32_t> ids{5};
  directory->CollectMapIds(ids);
  EXPECT_EQ(ids, (std::set<std::uint32_t>{100, 200, 300}));
}

TEST_F(MapDirectoryTest, CapabilitiesFollowTheSections) {
  mapkit::Mdr oldOnly;
  oldOnly.maps = {1};
  oldOnly.regionLookups = {{1, 1, 0, oldOnly.strings.Add("OLD REGION")}};
  const auto old = Open(oldOnly);
  // HasRegions is true for either form of the data, the older lookup list or the newer table,
  // while HasRegionTable asks for the newer one alone. Code that reads table records must ask the
  // second question.
  EXPECT_TRUE(old->HasRegions());
  EXPECT_FALSE(old->HasRegionTable());
  EXPECT_EQ(old->GetOldRegionCount(), 1u);
  EXPECT_FALSE(old->HasCountries());
  EXPECT_FALSE(old->HasPlsIndex());
  EXPECT_FALSE(old->HasStreetIndex());

  mapkit::Mdr tableOnly;
  tableOnly.maps = {1};
  tableOnly.regionFlags = 1;
  tableOnly.regions = {{1, tableOnly.strings.Add("NEW REGION")}};
  const auto table = Open(tableOnly);
  EXPECT_TRUE(table->HasRegions());
  EXPECT_TRUE(table->HasRegionTable());
  EXPECT_EQ(table->GetOldRegionCount(), 0u);
  EXPECT_EQ(table->GetRegionCount(), 1u);

  const auto places = Open(DirectoryPlacesFamily());
  EXPECT_TRUE(places->HasCountryTable());
  EXPECT_EQ(places->GetCountryCount(), 5u);
  EXPECT_EQ(places->GetMapCount(), 3u);
}

// --- countries and states -------------------------------------------------------------------

TEST_F(MapDirectoryTest, StateSearches) {
  const auto directory = Open(DirectoryPlacesFamily(), true);
  const std::vector<mpl::FoundState_t> all = directory->FindStates(mpl::StateCriteria_t(L"", kEnglish, false));
  EXPECT_EQ(FoundNames(all), (std::vector<std::wstring>{L"BAVARIA", L"HESSE", L"SAXONY"}));
  EXPECT_EQ(all[1].number, 2u);  // the walked record number
  EXPECT_EQ(all[1].GetName(*directory), L"Hesse");
  // Without the exact flag the text is a starting point and not a filter: the list begins at HESSE
  // and goes on through SAXONY.
  EXPECT_EQ(FoundNames(directory->FindStates(mpl::StateCriteria_t(L"h", kEnglish, false))),
            (std::vector<std::wstring>{L"HESSE", L"SAXONY"}));
  // 128 lists the second names in place of the first. HESSE has none and is left out. An option
  // value that is not known, such as the 5 below, fails a check instead of being ignored.
  EXPECT_EQ(FoundNames(directory->FindStates(mpl::StateCriteria_t(L"", kEnglish, false, 128))),
            (std::vector<std::wstring>{L"BAYERN", L"SACHSEN"}));
  EXPECT_THROW(directory->FindStates(mpl::StateCriteria_t(L"", kEnglish, false, 5)), glo::Assert_t);

  mapkit::Mdr empty;
  empty.maps = {1};
  EXPECT_TRUE(Open(empty)->FindStates(mpl::StateCriteria_t(L"", kEnglish, false)).empty());
}

TEST_F(MapDirectoryTest, CountrySearches) {
  const auto directory = Open(DirectoryPlacesFamily(), true);
  const std::vector<mpl::FoundCountry_t> exact =
      directory->FindCountries(mpl::CountryCriteria_t(L"germany", kEnglish, true));
  // The two records with the first name GERMANY both count, in the order of their numbers. The
  // second name of record 3, which is also GERMANY, adds no third hit, because first names alone
  // are searched by default.
  ASSERT_EQ(FoundNames(exact), (std::vector<std::wstring>{L"GERMANY", L"GERMANY"}));
  EXPECT_EQ(exact[0].number, 3u);
  EXPECT_EQ(exact[1].number, 4u);
  EXPECT_TRUE(directory->FindCountries(mpl::CountryCriteria_t(L"germ", kEnglish, true)).empty());

  const std::vector<mpl::FoundCountry_t> both =
      directory->FindCountries(mpl::CountryCriteria_t(L"", kEnglish, false, 16));
  // 16 lists both kinds of names in one order: five first names and three second ones make eight.
  // GERMANY comes three times, from records 3 and 4 and from the second name of record 3.
  EXPECT_EQ(FoundNames(both), (std::vector<std::wstring>{L"AUSTRIA", L"BELGIQUE", L"BELGIUM", L"ESPANA", L"GERMANY",
                                                    L"GERMANY", L"GERMANY", L"SPAIN"}));
  EXPECT_EQ(both[6].secondary, 1);  // the second name of record 3, after the primaries that equal it

  // Display names: a second name that equals the name adds nothing.
  EXPECT_EQ(exact[0].GetDisplayName(*directory), L"Germany");
  const std::vector<mpl::FoundCountry_t> belgium =
      directory->FindCountries(mpl::CountryCriteria_t(L"Belgium", kEnglish, true));
  ASSERT_EQ(belgium.size(), 1u);
  // The name that was found comes first, in mixed case, and the other follows in brackets as it is
  // stored. Found by its second name, as below, the same record is shown the other way round.
  EXPECT_EQ(belgium[0].GetDisplayName(*directory), L"Belgium (BELGIQUE)");
  const std::vector<mpl::FoundCountry_t> belgique =
      directory->FindCountries(mpl::CountryCriteria_t(L"Belgique", kEnglish, true, 128));
  ASSERT_EQ(belgique.size(), 1u);
  EXPECT_EQ(belgique[0].GetDisplayName(*directory), L"BELGIQUE (Belgium)");
  EXPECT_EQ(belgique[0].GetName(*directory), L"BELGIQUE");
}

TEST_F(MapDirectoryTest, TheOlderTablesGiveEachNameOnceInOrder) {
  mapkit::Mdr family;
  family.maps = {1, 2, 3};
  auto& s = family.strings;
  // The older table has an entry for each map and not for each country, so SPAIN stands in it for
  // maps 1 and 3 and must come out once. FRANCE is given after it to show that the list is sorted.
  family.countryLookups = {{1, 1, s.Add("SPAIN")}, {2, 1, s.Add("FRANCE\x1D" "FRANKREICH")}, {3, 1, s.Add("SPAIN")}};
  const auto directory = Open(family, true);
  const std::vector<mpl::FoundCountry_t> all = directory->FindCountries(mpl::CountryCriteria_t(L"", kEnglish, false, 16));
  EXPECT_EQ(FoundNames(all), (std::vector<std::wstring>{L"FRANCE", L"FRANKREICH", L"SPAIN"}));
  // Names from the older table have no record in a country table, which the number 0 expresses,
  // since real record numbers begin at 1.
  EXPECT_EQ(all[0].number, 0u);
}

TEST_F(MapDirectoryTest, AFailedListBuildLeavesNoPartOfTheLists) {
  mapkit::Mdr family;
  family.maps = {1, 2};
  // The first entry is sound, so SPAIN has been read by the time the second one fails. That is
  // what makes a half-built list possible.
  family.countryLookups = {{1, 1, family.strings.Add("SPAIN")}, {2, 1, 0x00FFFFF0u}};  // beyond the pool
  const auto directory = Open(family, true);
  // The second search builds the lists again, and fails again, rather than
  // answering from the countries read before the failure.
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(directory->FindCountries(mpl::CountryCriteria_t(L"", kEnglish, false)), mpl::MdbException_t);
}

// --- maps of a family -------------------------------------------------------------------------

TEST_F(MapDirectoryTest, AMapIdMissingFromTheFamilyIndexNamesFamilyAndMap) {
  mapkit::MapIndexFile index;
  // Ids 100 and 300 enclose the missing 200, so the failing lookup cannot end simply by running
  // past either end of the index.
  index.entries = {{100, 0x003A0001, 1}, {300, 0x003A0001, 2}};
  vdtest::WriteFileBytes(Dir() / "family.idx", mapkit::MapIndexBytes(index));
  prodkit::ProductFile file;
  file.product.key = 0x003A0001;
  file.product.folder = Dir().string();
  // The search index path names a folder that was never made. Finding a map by id uses the map
  // index alone and must work without the search index.
  file.family = prodkit::SearchIndexFamily(58, Dir() / "none", 1, Dir() / "family.idx");
  mpltest::InstallProducts(Dir(), {file});
  const mpl::MapInFamily_t found = mpl::FindMapInFamily(58, 300);
  EXPECT_EQ(found.productKey, 0x003A0001u);
  EXPECT_EQ(found.mapId, 300u);
  const std::wstring text = DirectoryFailureText<mpl::MapException_t>([] { mpl::FindMapInFamily(58, 200); });
  EXPECT_EQ(text, L"Error finding map in index file.\nFindMapInFamily\nFamily id: 58\nMap id: 200\n");
}

TEST_F(MapDirectoryTest, BoxesWidenByOneUnitOfTheFirstLevel) {
  mapkit::Map small = mapkit::SmallMap();
  const fs::path folder = Dir() / "map";
  fs::create_directories(folder);
  for (const auto& [name, bytes] : mapkit::SeparateFiles(small)) vdtest::WriteFileBytes(folder / name, bytes);
  // The name is widened character by character, which is enough for the plain ASCII digits of a
  // map name.
  const mpl::Map_t map(1, mpl::OpenBundleDatabase(folder.wstring()), std::wstring(small.name.begin(), small.name.end()));
  // One unit of a level with n bits is 1 << (32 - n) of the full units: at 24 bits it is 256. The
  // expected values are given in `u`, so they follow the first level of the map.
  const std::int32_t u = std::int32_t(1) << (32 - map.GetFirstLevel());
  const std::int32_t pole = 1 << 30;

  const geo::Box_t plain = mpl::ExpandBoxByMapUnit(geo::Box_t(1000, -1000, 5000, 3000), map);
  EXPECT_EQ(plain.GetNorth(), 1000 + u);
  EXPECT_EQ(plain.GetSouth(), -1000 - u);
  EXPECT_EQ(plain.GetEast(), 5000 + u);
  EXPECT_EQ(plain.GetWest(), 3000 - u);
  // Near the poles: clamped.
  const geo::Box_t polar = mpl::ExpandBoxByMapUnit(geo::Box_t(pole - u / 2, -pole + 1, 10, 0), map);
  EXPECT_EQ(polar.GetNorth(), pole);
  EXPECT_EQ(polar.GetSouth(), -pole);
  // Across the 180th meridian (East below West): widened while East stays below West.
  const geo::Box_t across = mpl::ExpandBoxByMapUnit(geo::Box_t(10, 0, -4 * u, 4 * u), map);
  EXPECT_EQ(across.GetEast(), -3 * u);
  EXPECT_EQ(across.GetWest(), 3 * u);
  // Here the gap is just one unit wide. Widening would give east u / 2 and west -u / 2, and east
  // above west would turn a box around nearly the whole globe into a narrow strip. Both edges
  // therefore stay as they are.
  const geo::Box_t closing = mpl::ExpandBoxByMapUnit(geo::Box_t(10, 0, -u / 2, u / 2), map);
  EXPECT_EQ(closing.GetEast(), -u / 2);
  EXPECT_EQ(closing.GetWest(), u / 2);
  EXPECT_TRUE(mpl::ExpandBoxByMapUnit(geo::Box_t(), map).IsEmpty());
}

TEST(FeatureType, SubtypeOperations) {
  // The second argument is a subtype number, taken modulo 32: 33 sets bit 1, so the mask is 0x02.
  // Adding 0x0C makes it 0x0E, which has bit 3, and removing 0x06 leaves 0x08. HasSubtype takes a
  // bit number, while AddSubtypes and RemoveSubtypes take masks.
  mpl::FeatureType_t type(0x2A, 33);
  EXPECT_TRUE(type.HasSubtype(1));
  EXPECT_FALSE(type.HasSubtype(2));
  type.AddSubtypes(0x0C);
  EXPECT_TRUE(type.HasSubtype(3));
  type.RemoveSubtypes(0x06);
  EXPECT_EQ(type.subtypes, 0x08u);
  std::vector<std::uint8_t> bytes{0xEE};
  type.AppendTo(bytes);
  // What was in the vector stays. The subtype mask follows as four bytes, lowest first, and then
  // the type as two, so a changed width or order alters the whole key.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEE, 0x08, 0, 0, 0, 0x2A, 0}));
}

// City names that only their maps hold: the directory opens the map through
// the family's map index and the thread's map factory; a map it cannot open
// is a failed read, not an exception through the engine.
TEST_F(MapDirectoryTest, NamesFromTheMapsOfTheFamily) {
  mapkit::LabelData labels;
  const std::uint32_t mill = labels.Add(mapkit::EightBitLabel("OLD MILL"));
  mapkit::Mdr family;
  family.maps = {1234, 5678};
  // These cities hold a label offset of their map where others hold an offset into the string
  // pool. Both use the same offset, and the difference lies in the map: 1234 is in the index that
  // InstallFamily59 writes and 5678 is not.
  family.cities = {{1, 1, false, mill}, {2, 1, false, mill}};
  InstallFamily59(mpltest::LabelMap(9, labels.bytes()), family);
  OnOwnThread([] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(59);
    ASSERT_TRUE(directory.IsOpen());
    // Exceptions are turned into test failures here, because one that left the thread's function
    // would end the whole test program.
    try {
      const mpl::Map_t map = mpl::OpenMapInFamily(59, 1234);
      EXPECT_EQ(map.GetMapId(), 1234u);
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
    MDB_mdr_city_type city{};
    directory.ReadCity(1, city);
    try {
      EXPECT_EQ(directory.GetItemName(&city, 1, mpl::kMixedCase), L"Old Mill");
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
    directory.ReadCity(2, city);
    EXPECT_THROW(directory.GetItemName(&city, 1, 0), mpl::MdbException_t);  // map 5678 is in no index
  });
}

// A place that only its map names: the directory resolves it through the
// map it opens, and the parts of an item's place are then the map's labels:
// city 1 of the map's table (a two-byte reference with its top bit) with
// its region and country, a place value of the map's own tables (region
// MEADOW, in LOWLAND), and a country (bit 0x4000).
TEST_F(MapDirectoryTest, PlacesThatOnlyTheirMapNamesHaveTheMapsLabelsAsTheirParts) {
  mpltest::PlaceLabels labels;
  mapkit::Mdr family;
  family.maps = {1234};
  InstallFamily59(mpltest::PlaceTablesMap({{"OLD MILL", 1, false}}, {{"MEADOW", 1}}, {"LOWLAND"}, {}, &labels),
                  family);
  OnOwnThread([&labels] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(59);
    ASSERT_TRUE(directory.IsOpen());
    // The outputs start with 9, so a call that reports success without filling all three is
    // noticed.
    std::uint32_t own = 9, city = 9, region = 9;
    // City 1 of map 1 (a two-byte reference with its top bit).
    EXPECT_EQ(directory.ResolveNameRef(1, 0x8001, own, city, region), MDB_OK);
    // For a city reference the three outputs are the city's own name, then its region, then its
    // country, although the last two variables are called `city` and `region`.
    EXPECT_EQ(own, labels.at("OLD MILL"));
    EXPECT_EQ(city, labels.at("MEADOW"));
    EXPECT_EQ(region, labels.at("LOWLAND"));
    try {
      // For this kind of item the record is a pair, the map number followed by the label offset in
      // that map, and the name is read from there.
      const std::uint32_t pair[2] = {1, region};
      EXPECT_EQ(directory.GetItemName(pair, 7, mpl::kMixedCase), L"Lowland");
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
    const struct {
      // The forms of a place value: 0x8001 is city 1 of the map, a plain 1 is region 1, and 0x4001
      // is country 1. For a region its name moves into the city part and its country into the
      // region part. Parts that do not exist are 0.
      std::uint32_t place;
      const char *city, *region, *country;
    } cases[] = {{0x8001, "OLD MILL", "MEADOW", "LOWLAND"}, {1, "MEADOW", "LOWLAND", ""}, {0x4001, "", "", "LOWLAND"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.place);
      const mpl::MapDirectory_t::CityParts_t parts = directory.GetCityParts(1, c.place);
      EXPECT_TRUE(parts.fromMap);
      const auto label = [&](const char* text) { return *text ? labels.at(text) : 0u; };
      EXPECT_EQ(parts.city, label(c.city));
      EXPECT_EQ(parts.region, label(c.region));
      EXPECT_EQ(parts.country, label(c.country));
    }
    EXPECT_EQ(directory.GetMapLabel(1, labels.at("OLD MILL"), mpl::kMixedCase), L"Old Mill");
    EXPECT_EQ(directory.GetCountryLabel(1, 1), 0u);
  });
}

// A map with postal points: postal code 1 is "1011", 2 a code of 40
// characters; record 0 has elements AB and CD, record at `second` one
// element XY of postal code 2.
TEST_F(MapDirectoryTest, EuroPostalCodeDetailsFromTheMapOfThePostalPoint) {
  mapkit::LabelData labels;
  labels.Add(mapkit::EightBitLabel(""));
  // Forty characters exceed the 32 that the details keep, so this code shows where a name is cut
  // and where it is not.
  const std::string longCode(40, '7');
  const std::uint32_t code1 = labels.Add(mapkit::EightBitLabel("1011")), code2 = labels.Add(mapkit::EightBitLabel(longCode));
  mapkit::Map map = mpltest::LabelMap(9, labels.bytes());
  map.lbl.common.headerLength = 422;
  map.lbl.sections[114] = {mapkit::PostalCodeRecord(code1) + mapkit::PostalCodeRecord(code2), 3, std::nullopt};
  const mapkit::Encoder encoder(mapkit::FlatCodeTable(8));
  mapkit::PostalPointSpec first;
  first.suffixes = {"AB", "CD"};
  first.a = 0x100000;
  first.b = 0x200000;
  // The displacement belongs to the second element, CD: its position is the base point moved by
  // 0x300 in longitude and -0x500 in latitude. Element AB needs none, being the base itself.
  first.deltas = {{0x300, -0x500}};
  mapkit::PostalPointSpec second;
  second.postalIndex = 2;
  second.suffixes = {"XY"};
  map.lbl.postalPoints = mapkit::PostalPointRecord(first, 2, encoder);
  // The second record begins where the first ends, so its offset has to be taken before it is
  // appended.
  const auto secondAt = static_cast<std::uint32_t>(map.lbl.postalPoints.size());
  map.lbl.postalPoints += mapkit::PostalPointRecord(second, 2, encoder);
  map.lbl.postalPointFlags = 2 << 3;
  mapkit::Mdr family;
  family.maps = {1234};
  family.regionFlags = 1;
  family.regions = {{1, family.strings.Add("HOLLAND")}};
  family.postalPointFlags = 15;
  family.postalPoints = {{1, 0, 1}, {1, secondAt, 0}};
  // The pairs are a zero-based postal point and a zero-based element in it. Code 1 is element CD
  // of the first point, code 2 element XY of the second and code 3 element AB of the first, which
  // is the order in which the search below lists them.
  family.euroPostalCodes = {{0, 1}, {1, 0}, {0, 0}};
  InstallFamily59(map, family);
  OnOwnThread([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(59);
    ASSERT_TRUE(directory.IsOpen());
    try {
      mpl::EuroPostalCodeDetails_t details;
      ASSERT_TRUE(directory.GetEuroPostalCodeDetails(1, details));
      EXPECT_EQ(details.map.GetMapId(), 1234u);
      EXPECT_EQ(details.position.GetLatitude(), 0x200000 - 0x500);
      EXPECT_EQ(details.position.GetLongitude(), 0x100000 + 0x300);
      EXPECT_EQ(details.code, L"1011CD");
      // The separator is written even though no city stands before it, so the place begins with a
      // comma.
      EXPECT_EQ(details.place, L", HOLLAND");
      EXPECT_EQ(details.productKey, 0x003B0001u);
      // No region has number 0: an empty place, and still true. The code
      // is cut to 32 characters.
      ASSERT_TRUE(directory.GetEuroPostalCodeDetails(2, details));
      EXPECT_EQ(details.code, std::wstring(32, L'7'));
      EXPECT_EQ(details.place, L"");
      // Records 0 and 4 of three: false.
      EXPECT_FALSE(directory.GetEuroPostalCodeDetails(0, details));
      EXPECT_FALSE(directory.GetEuroPostalCodeDetails(4, details));
      // The search reads the names from the map's postal points.
      std::vector<std::wstring> names;
      for (const mpl::FoundEuroPostalCode_t& f :
           directory.FindEuroPostalCodes(mpl::EuroPostalCodeCriteria_t(L"", kEnglish, 1252, 0)))
        names.push_back(f.GetName(directory));
      // The search gives the full name, forty digits and the suffix XY. The limit of 32 characters
      // concerns the details alone.
      EXPECT_EQ(names, (std::vector<std::wstring>{L"1011CD", std::wstring(40, L'7') + L"XY", L"1011AB"}));
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
  });
}

// A map of two land-survey areas (values 5 and 9) and a directory whose
// section has two area records: value 5, whose area the map holds, and
// value 6, whose area it lacks.
TEST_F(MapDirectoryTest, LandSurveyAreasFromTheirMaps) {
  mapkit::SurveyAreaBlock block;
  block.township = 12;
  block.townshipFraction = 2;
  block.rangeDirection = 1;
  block.range = 3;
  block.rangeAlternate = 1;
  block.meridian = 6;
  block.section = 7;
  // The unwanted area comes first and has the same type and the same survey description. It
  // differs in its value, 9 against 5, and in its size, so taking the first area found would be
  // noticed by the outline below.
  mapkit::ExtPoly other{0x13, 9, -8, -8, mapkit::ClassicStream({{16, 0}, {0, 16}, {-16, 0}}, nullptr)};
  block.value = 9;
  other.info = mapkit::SurveyAreaInfo(block);
  mapkit::ExtPoly wanted{0x13, 9, -4, -4, mapkit::ClassicStream({{8, 0}, {0, 8}, {-8, 0}}, nullptr)};
  block.value = 5;
  // The info is made from the block as it stands at that moment. The block is shared by both
  // areas, so each value has to be set before its own call.
  wanted.info = mapkit::SurveyAreaInfo(block);
  const mapkit::Map map = mpltest::SurveyAreaMap(0x100000, 0x200000, {other, wanted});
  mapkit::Mdr family;
  family.maps = {1234};
  mapkit::MdrSurvey v;
  v.stateFlags = 1;
  v.areaFlags = 3;  // area values of 4 bits
  v.states = {{family.strings.Add("KANSAS"), 6, 1, 0, 1}};
  v.townships = {{0, 2, 12, 1}};
  v.ranges = {{1, 0, true, 3, 1}};
  v.sections = {{7, 1}};
  // The two records have the same box, centred on the map's centre, and differ in the value. The
  // map holds the areas 5 and 9, so the record with 6 finds no partner.
  v.areas = {{1, 0x180000, 0x280000, 0x080000, 0x180000, 5}, {1, 0x180000, 0x280000, 0x080000, 0x180000, 6}};
  family.surveyRecords = v;
  InstallFamily59(map, family);
  OnOwnThread([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(59);
    ASSERT_TRUE(directory.IsOpen());
    try {
      // The results are copied out of the iterators, which end with their statements. Each step
      // then passes the index it found to the search of the next level: state, township, range,
      // section.
      const mpl::FoundPlsState_t state = *directory.FindPlsStates().begin();
      const mpl::FoundPlsTownship_t township = *directory.FindPlsTownships({{state.index}}).begin();
      const mpl::FoundPlsRange_t range = *directory.FindPlsRanges({{township.index}}).begin();
      const mpl::FoundPlsSection_t section = *directory.FindPlsSections({{range.index}}).begin();
      EXPECT_EQ(state.GetDescription(directory), L"Kansas, 6 meridian");
      EXPECT_EQ(township.GetDescription(), L"12\u00bdN ");
      EXPECT_EQ(range.GetDescription(), L"3W Alt.");
      EXPECT_EQ(section.GetDescription(), L"Section 7");
      std::vector<mpl::FoundPlsArea_t> areas;
      for (const mpl::FoundPlsArea_t& a :
           directory.FindPlsAreas(mpl::PlsAreaCriteria_t(section.index, state, township, range, section)))
        areas.push_back(a);
      ASSERT_EQ(areas.size(), 1u);  // the second record's area is missing: the search ends quietly
      const mpl::FoundPlsArea_t& a = areas.front();
      EXPECT_EQ(a.index, 1u);
      EXPECT_EQ(a.productKey, 0x003B0001u);
      EXPECT_EQ(a.mapId, 1234u);
      // 147 is 0x93, the 0x13 given to the area with bit 0x80 added.
      EXPECT_EQ(a.area.type, 147);
      EXPECT_TRUE(a.area.HasSurveyBlock());
      EXPECT_EQ(a.area.surveyBlock[4], 5);
      ASSERT_EQ(a.area.polygon.size(), 4u);  // its outline, not the other area's
      // The start offset of -4 counts in units of 256 from the map's centre. The other area starts
      // at -8, so this value tells the two apart, as the point count of four could not.
      EXPECT_EQ(a.area.polygon.front().GetLatitude(), 0x100000 - 4 * 256);
      EXPECT_TRUE(a.area.Contains(0x100000, 0x200000));
      // Another township: nothing matches, the search is empty.
      mpl::PlsAreaCriteria_t elsewhere(section.index, state, township, range, section);
      // A description that differs in the township matches neither record. The search then comes
      // back empty without an error, as it does for criteria that were never filled in.
      elsewhere.description.township = 13;
      EXPECT_TRUE(directory.FindPlsAreas(elsewhere).IsEmpty());
      EXPECT_TRUE(directory.FindPlsAreas(mpl::PlsAreaCriteria_t()).IsEmpty());
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
  });
}

// --- end to end -------------------------------------------------------------------------------

TEST_F(MapDirectoryTest, TheInstalledFamilysCitiesByALowerCasePrefix) {
  const mapkit::Mdr family = DirectoryPlacesFamily();
  Install({{7, &family}}, 0);
  OnOwnThread([&] {
  mpl::MapDirectory_t& directory = mpl::GetMapDirectory(0x00070001);
  ASSERT_TRUE(directory.IsOpen());
  std::vector<std::wstring> expected;
  for (const mapkit::MdrCity& city : family.cities) {
    const std::string& bytes = family.strings.bytes();
    const std::string name(bytes.c_str() + city.string);
    // The expected names are picked from the table itself by their stored capitals and then read
    // through the directory, so the search is compared with a plain walk over the same data.
    if (name.rfind("BE", 0) == 0) expected.push_back(directory.GetName(city.string, mpl::kMixedCase));
  }
  // Guards the comparison below: if the walk found no cities, an empty search result would match
  // it.
  ASSERT_EQ(expected.size(), 4u);
  // Locale and code page come from the directory here, as a caller without settings of its own
  // would take them, and not from the constants used elsewhere.
  EXPECT_EQ(DirectoryCityNames(directory, mpl::CityCriteria_t(L"be", directory.GetLocale(), directory.GetCodePage(), 3)),
            expected);
  EXPECT_EQ(expected.front(), L"Berg");
  });
}

TEST_F(MapDirectoryTest, TheInstalledFamilysStreetsByALowerCasePrefix) {
  const mapkit::Mdr family = DirectoryStreetsFamily();
  Install({{7, &family}}, 0);
  OnOwnThread([&] {
    mpl::MapDirectory_t& directory = mpl::GetMapDirectory(0x00070001);
    ASSERT_TRUE(directory.IsOpen());
    EXPECT_TRUE(directory.HasStreetIndex());
    // With 3 the list ends after the last name that begins with MA, so OAK RD is left out, and the
    // three MAIN ST records, spread over three maps, give a single name.
    EXPECT_EQ(DirectoryStreetNames(directory,
                                   mpl::StreetCriteria_t(L"ma", directory.GetLocale(), directory.GetCodePage(), 3)),
              (WideNames{L"Main Ave", L"Main St", L"Maple Rd"}));
  });
}

}  // namespace
