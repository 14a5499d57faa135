// vardentis-products as a user runs it: the built command against a private
// machine store, and the program started on what it installed.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitDense.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductFile.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

namespace fs = std::filesystem;

// A machine store of the test's own, and the command run against it.
class ProductsCommand : public testing::Test {
 protected:
  // Only the temporary folder is made here. m_root is just a path, so a test can check that no
  // store was created, or put something else in that place before the command runs.
  void SetUp() override {
    m_dir = vdtest::MakeTempDir("products");
    m_root = m_dir / "machine";
  }

  // The variable is set through env for the child process alone; the test process keeps its own
  // environment. That is why Directory opens the store by its path.
  vdtest::ProgramResult_t Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"env", "KORVEX_MACHINE_ROOT=" + m_root.string(),
                                  vdtest::BinaryPath("tools/products/vardentis-products").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return vdtest::RunProgram(argv);
  }
  fs::path Store() const { return m_root / "registry.sqlite"; }
  // What a failed command must leave as it was: the store's bytes.
  std::string StoreState() const {
    // A missing store gets a text of its own, so a command that creates one where none was shows
    // up as a change, just like altered bytes.
    return fs::exists(Store()) ? vdtest::Digest(vdtest::ReadFileBytes(Store())) : "no store";
  }
  // The products as the program's own directory reads the store.
  std::vector<std::pair<std::uint32_t, std::wstring>> Directory() const {
    std::shared_ptr<win::RegStore_t> store;
    EXPECT_EQ(win::RegStore_t::Open(Store().wstring(), true, store), 0u);
    const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
    // The tests also read the directory after the last product is removed, so an empty one has to
    // be allowed here. The switch is a free function's setting that outlasts this call, hence the
    // reset right after the read.
    tdb::AllowNoProducts(true);
    const tdb::ProductDir_t dir = tdb::ProductDir_t::FromRegistry(root);
    tdb::AllowNoProducts(false);
    std::vector<std::pair<std::uint32_t, std::wstring>> found;
    // Empty entries are left out, so the tests can compare the size and content of the result with
    // the products they added.
    for (const tdb::Product_t& p : dir)
      if (!p.IsEmpty()) found.emplace_back(p.GetId(), p.GetName());
    return found;
  }
  // A small kit product with its map images, alone in its folder.
  fs::path DenseFolder(std::string& name) const {
    mapkit::DenseOptions options;
    options.mapsAcross = 1;
    options.cellsAcross = 1;
    options.density = 0.2;
    const mapkit::DenseProduct dense = mapkit::GenerateDense(options);
    const fs::path folder = m_dir / "Kit Topo";
    const auto files = mapkit::WriteDense(dense, folder);
    // The name is read back from the written file, so the expectations follow whatever the kit
    // generates. It is converted to UTF-8 to be compared with the command's output.
    name = glo::ToUtf8(tdb::ReadProductFile(files.first.wstring(), L"dense", L"").product.name);
    fs::remove(files.second);  // the chart's product: a folder holds one product
    return folder;
  }

  // m_root lies inside m_dir, next to the product folders, and is the folder that holds the store.
  fs::path m_dir, m_root;
};

TEST_F(ProductsCommand, HelpShowsEveryCommandAndAWrongLineShowsItToo) {
  const vdtest::ProgramResult_t help = Run({"--help"});
  ASSERT_TRUE(help.started);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* usage : {"vardentis-products list", "vardentis-products add", "vardentis-products remove"})
    EXPECT_NE(help.output.find(usage), std::string::npos) << usage;
  // In turn: no command at all, an unknown command, a missing operand and one operand too many.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {}, {"install", "x"}, {"add"}, {"remove", "a", "b"}}) {
    const vdtest::ProgramResult_t r = Run(wrong);
    EXPECT_EQ(r.exitCode, 2);
    // For a wrong line the usage is expected among the errors, while --help gives it as normal
    // output.
    EXPECT_NE(r.errors.find("usage: vardentis-products"), std::string::npos);
  }
  EXPECT_EQ(StoreState(), "no store");
}

// The steps build on each other: add, read the store, list, start the program, remove. The ASSERTs
// stop the test where a later step would only repeat an earlier failure.
TEST_F(ProductsCommand, AnAddedKitProductIsShownByTheProgramAndRemoveTakesItAway) {
  std::string name;
  const fs::path folder = DenseFolder(name);
  const vdtest::ProgramResult_t added = Run({"add", folder.string()});
  ASSERT_EQ(added.exitCode, 0) << added.errors;
  EXPECT_NE(added.output.find("Installed \"" + name + "\""), std::string::npos) << added.output;

  const std::uint32_t key = mapkit::kDenseProductKey;
  using Entries = std::vector<std::pair<std::uint32_t, std::wstring>>;
  EXPECT_EQ(Directory(), (Entries{{key, glo::FromUtf8(name)}}));
  const vdtest::ProgramResult_t listed = Run({"list"});
  // The whole output is compared, so exactly one product may be listed. The third column is the
  // path of the product file, although add was given its folder.
  EXPECT_EQ(listed.output, std::to_string(key) + "\t" + name + "\t" + (folder / "dense.prd").string() + "\n");

  // The program on a display of its own, closing after its first view. In
  // the sanitizer build the toolkit's own caches (fontconfig, GLib) stay at
  // exit; the window tests check the program's memory with their
  // suppressions, here only what it shows counts.
  ASSERT_TRUE(vdtest::HasProgram("xvfb-run"));
  // timeout stands inside xvfb-run, so its 240 seconds limit the program and not the display's
  // start. A program that hangs is ended with a nonzero status and fails the exit check below.
  const vdtest::ProgramResult_t shown = vdtest::RunProgram(
      {"env", "KORVEX_MACHINE_ROOT=" + m_root.string(), "VD_CLOSE_AFTER_FIRST_VIEW=1", "ASAN_OPTIONS=detect_leaks=0",
       "xvfb-run", "-a", "-s",
       "-screen 0 1280x1024x24", "timeout", "240", vdtest::BinaryPath("pcapps/vardentis/vardentis").string()});
  EXPECT_EQ(shown.exitCode, 0) << shown.errors;
  EXPECT_NE(shown.output.find("first complete view of \"" + name + "\""), std::string::npos) << shown.output;

  // By name, in other letter case, as a user types it.
  std::string typed = name;
  // toupper is undefined for negative values other than EOF, which a plain char can hold in a
  // UTF-8 name, so each byte passes through unsigned char.
  for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const vdtest::ProgramResult_t removed = Run({"remove", typed});
  ASSERT_EQ(removed.exitCode, 0) << removed.errors;
  EXPECT_TRUE(Directory().empty());
  EXPECT_NE(Run({"list"}).output.find("No map products are installed"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "dense.prd"));  // the files stay
}

TEST_F(ProductsCommand, ReplaceRegistersOverTheInstalledNumberAndRemoveTakesANumber) {
  std::string name;
  const fs::path folder = DenseFolder(name);
  ASSERT_EQ(Run({"add", folder.string()}).exitCode, 0);
  const fs::path moved = m_dir / "Moved Topo";
  // After the rename the registered path points to a folder that is gone. The second add names the
  // product file itself, so both forms of the operand are covered.
  fs::rename(folder, moved);
  const vdtest::ProgramResult_t again = Run({"add", "--replace", (moved / "dense.prd").string()});
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  // One line with the same number and the new path shows that the entry was replaced and not
  // doubled.
  EXPECT_EQ(Run({"list"}).output, std::to_string(mapkit::kDenseProductKey) + "\t" + name + "\t" +
                                      (moved / "dense.prd").string() + "\n");
  EXPECT_EQ(Run({"remove", std::to_string(mapkit::kDenseProductKey)}).exitCode, 0);
  EXPECT_TRUE(Directory().empty());
}

// A product of one tile (map id 5) in a folder, its image as given.
fs::path OneTileProduct(const fs::path& folder, const std::function<void(const fs::path&)>& image) {
  fs::create_directories(folder);
  prodkit::ProductFile file = prodkit::NamedProduct(0x00070001, "Hill Topo", ".");
  // The tile's id 5 corresponds to the eight-digit image name 00000005.img, which the refusal
  // messages quote.
  file.regions.push_back(prodkit::TileRegion(5, "Tile", 0x00070001, std::nullopt, {{"00000005.TRE", 10}}));
  prodkit::WriteProductFile(folder / "hill.prd", file);
  // The callback decides what lies at the image's path; one that does nothing leaves the image
  // missing.
  image(folder / "00000005.img");
  return folder;
}

TEST_F(ProductsCommand, DamagedOrDoubledProductsAreRefusedWithTheirReasonAndTheStoreStaysAsItWas) {
  std::string denseName;
  const fs::path dense = DenseFolder(denseName);
  // With one product installed, the store has bytes to compare in each case, and the duplicate
  // case has something to collide with.
  ASSERT_EQ(Run({"add", dense.string()}).exitCode, 0);

  // line prepares the case's files in the folder it is given and returns the command's arguments;
  // message is a part of the expected error text.
  struct Case_t {
    const char* what;
    std::function<std::vector<std::string>(const fs::path& dir)> line;
    std::string message;
  };
  // Some entries capture dense by reference, and one message copies denseName while the table is
  // built, so DenseFolder has to run first.
  const Case_t cases[] = {
      {"a folder without a product file",
       [](const fs::path& d) {
         fs::create_directories(d / "empty");
         vdtest::WriteFileBytes(d / "empty" / "readme.txt", "maps\n");
         return std::vector<std::string>{"add", (d / "empty").string()};
       },
       "holds no product file (*.prd)"},
      {"a folder that is not there",
       [](const fs::path& d) { return std::vector<std::string>{"add", (d / "nowhere").string()}; },
       "does not exist"},
      {"a product file cut short",
       [](const fs::path& d) {
         fs::create_directories(d / "cut");
         const std::string bytes = prodkit::ProductFileBytes(prodkit::NamedProduct(0x00070001, "Hill Topo", "."));
         // The bytes start as a complete product file and lose their last 7, so only the cut can
         // be the reason for the refusal.
         vdtest::WriteFileBytes(d / "cut" / "hill.prd", bytes.substr(0, bytes.size() - 7));
         return std::vector<std::string>{"add", (d / "cut").string()};
       },
       "is damaged"},
      {"two product files",
       [](const fs::path& d) {
         fs::create_directories(d / "two");
         prodkit::WriteProductFile(d / "two" / "a.prd", prodkit::NamedProduct(0x00070001, "A", "."));
         // The upper-case extension must count as well: the expected message speaks of 2 product
         // files.
         prodkit::WriteProductFile(d / "two" / "b.PRD", prodkit::NamedProduct(0x00070002, "B", "."));
         return std::vector<std::string>{"add", (d / "two").string()};
       },
       "holds 2 product files; name the one to add"},
      {"a map image missing",
       [](const fs::path& d) {
         return std::vector<std::string>{"add", OneTileProduct(d / "missing", [](const fs::path&) {}).string()};
       },
       "00000005.img is missing"},
      {"a map image that is no image",
       [](const fs::path& d) {
         return std::vector<std::string>{
             "add", OneTileProduct(d / "junk", [](const fs::path& p) { vdtest::WriteFileBytes(p, "not an image"); })
                        .string()};
       },
       "00000005.img is not a map image"},
      {"the product installed already",
       [&](const fs::path&) { return std::vector<std::string>{"add", dense.string()}; },
       "is already installed as \"" + denseName + "\""},
      {"the per-user store", [&](const fs::path&) { return std::vector<std::string>{"add", "--user", dense.string()}; },
       "from the machine store only"},
      {"removing what is not installed", [](const fs::path&) { return std::vector<std::string>{"remove", "Atlantis"}; },
       "no installed product is named or numbered \"Atlantis\""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so files left by one cannot affect the next.
    const std::vector<std::string> line = c.line(vdtest::MakeTempDir("case"));
    const std::string before = StoreState();
    const vdtest::ProgramResult_t r = Run(line);
    // Status 1 is a refusal; a line the command could not parse would give 2. The --user case
    // therefore has to be understood and then turned down.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(StoreState(), before);
  }
  // The store still reads as a directory holding just the kit product.
  EXPECT_EQ(Directory().size(), 1u);
}

TEST_F(ProductsCommand, AStoreThatCannotBeWrittenIsSaidAndNothingIsWritten) {
  std::string name;
  const fs::path folder = DenseFolder(name);
  // A file where the store's folder should be: no user, root neither, can
  // make the store there.
  vdtest::WriteFileBytes(m_root, "in the way\n");
  // The product is a good one, so the refusal can come only from the store.
  const vdtest::ProgramResult_t r = Run({"add", folder.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("cannot write the machine store " + Store().string()), std::string::npos) << r.errors;
  EXPECT_EQ(vdtest::ReadFileBytes(m_root), "in the way\n");
}

}  // namespace
