/*
 * Tests how the product directory is built from a machine's registered products, how it is
 * searched, and how it fails. Most tests fill a temporary machine store with product files and
 * registrations, then build a directory from that store's root; the others pass products in
 * directly. The switch that allows an empty directory and the directory instance are shared by the
 * whole process, so the tests that change them depend on their being put back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TDB_TestProducts.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"

namespace {

using tdbtest::MachineStore_t;
using tdbtest::SimpleProduct;

// Every test of this group runs on the fixture, so the switch is turned off again even after a
// test that stopped at a failed assertion.
class ProductDir : public ::testing::Test {
 protected:
  void TearDown() override { tdb::AllowNoProducts(false); }
};

TEST_F(ProductDir, RegisteredProductsComeBackInIdOrderWithNoMapFirstWhenAllowed) {
  MachineStore_t machine;
  // The products are installed out of id order, so the sorted result below cannot come from the
  // order of installation.
  machine.Install(SimpleProduct(0x00030001, "Topo Land"));
  machine.Install(SimpleProduct(0x00010002, "City Roads"));
  machine.Install(SimpleProduct(0x00020005, "Lakes"));

  const tdb::ProductDir_t dir = tdb::ProductDir_t::FromRegistry(machine.Root());
  ASSERT_EQ(dir.GetCount(), 3u);
  EXPECT_EQ(dir.GetEntry(0).GetName(), L"City Roads");
  EXPECT_EQ(dir.GetEntry(1).GetName(), L"Lakes");
  EXPECT_EQ(dir.GetEntry(2).GetName(), L"Topo Land");
  // Find and HasProduct take the whole 32-bit key: 0x00030001 is present, while 0x00030002 is
  // absent although its family 3 exists.
  EXPECT_EQ(dir.Find(0x00020005).GetName(), L"Lakes");
  EXPECT_TRUE(dir.HasProduct(0x00030001));
  EXPECT_FALSE(dir.HasProduct(0x00030002));
  // Families are known by the high 16 bits of their products' keys.
  EXPECT_TRUE(dir.HasFamily(2));
  EXPECT_EQ(dir.GetFamily(3).GetName(), L"Topo Land family");
  // The cast to 16 bits makes the argument a family number, as opposed to a full product key.
  // Family 1 leads to product 0x00010002.
  EXPECT_EQ(dir.GetProduct(std::uint16_t(1)).GetName(), L"City Roads");
  // An unknown family has three answers: a null pointer from FindFamily, the end iterator from
  // FindByFamily, and an exception from the Get methods.
  EXPECT_EQ(dir.FindFamily(9), nullptr);
  EXPECT_EQ(dir.FindByFamily(9), dir.end());
  EXPECT_THROW(dir.GetFamily(9), tdb::ProductDir_t::ProductNotFound_t);
  EXPECT_THROW(dir.GetProduct(std::uint16_t(9)), tdb::ProductDir_t::ProductNotFound_t);

  tdb::AllowNoProducts(true);
  // The switch is read while a directory is being built, so a second one is made from the same
  // root. The extra entry has id 0 and therefore sorts before the three real products.
  const tdb::ProductDir_t withEmpty = tdb::ProductDir_t::FromRegistry(machine.Root());
  ASSERT_EQ(withEmpty.GetCount(), 4u);
  EXPECT_EQ(withEmpty.GetEntry(0).GetId(), 0u);
  EXPECT_EQ(withEmpty.GetEntry(0).GetName(), L"No Map");
}

TEST_F(ProductDir, NoProductsIsAFailureUnlessAllowed) {
  MachineStore_t machine;
  EXPECT_THROW(tdb::ProductDir_t({}), tdb::NoProductsInstalled_t);
  tdb::AllowNoProducts(true);
  const tdb::ProductDir_t dir({});
  ASSERT_EQ(dir.GetCount(), 1u);
  EXPECT_TRUE(dir.GetEntry(0).IsEmpty());
}

TEST_F(ProductDir, AnAbsentKeyIsNotFoundWithTheKeyInDecimal) {
  const tdb::ProductDir_t dir({tdb::Product_t(7, L"Topo Land")});
  try {
    // 65538 is 0x10002. The message must show the key in decimal, and the exception must carry the
    // same number.
    dir.Find(65538);
    FAIL();
  } catch (const tdb::ProductDir_t::ProductNotFound_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Product 65538 not found.\n");
    EXPECT_EQ(e.GetId(), 65538u);
  }
}

TEST_F(ProductDir, ADamagedOrMissingInstallationNamesTheProduct) {
  // Each case prepares one broken installation, always registered as product 0x10001 with the name
  // Topo Land, so that one set of checks fits them all.
  struct Case_t {
    const char* what;
    std::function<void(MachineStore_t&)> install;
  };
  const std::vector<Case_t> cases{
      {"missing file",
       [](MachineStore_t& m) { prodkit::RegisterProduct(m.StorePath(), 0x10001, "Topo Land", m.Dir() / "gone.prd"); }},
      {"truncated product record",
       [](MachineStore_t& m) {
         const auto file = SimpleProduct(0x10001, "Topo Land");
         // The family record is whole and only the product record is cut, to 20 bytes. Record is
         // applied after the cut, so its framing fits the short content and the failure has to
         // come from reading the product's fields.
         std::string bytes = prodkit::Record(1, prodkit::FamilyBytes(file.family)) +
                             prodkit::Record(2, prodkit::ProductBytes(file.product).substr(0, 20));
         vdtest::WriteFileBytes(m.Dir() / "p.prd", bytes);
         prodkit::RegisterProduct(m.StorePath(), 0x10001, "Topo Land", m.Dir() / "p.prd");
       }},
      {"record longer than the file",
       [](MachineStore_t& m) {
         // The file is five bytes long in all, so a record that claims more content cannot be
         // satisfied.
         vdtest::WriteFileBytes(m.Dir() / "p.prd", std::string("\xff\xff\xff\x7f\x01", 5));
         prodkit::RegisterProduct(m.StorePath(), 0x10001, "Topo Land", m.Dir() / "p.prd");
       }},
      {"region count beyond the record",
       [](MachineStore_t& m) {
         auto file = SimpleProduct(0x10001, "Topo Land");
         std::string bytes = prodkit::ProductFileBytes(file);
         prodkit::Region r;
         r.id = 5;
         std::string region = prodkit::RegionBytes(r);
         // The region has no subfiles, so its record ends with the four-byte subfile count.
         // Overwriting it in place keeps the record length right while the count becomes
         // 268435455, far more than the record can hold.
         region.replace(region.size() - 4, 4, std::string("\xff\xff\xff\x0f", 4));  // subfile count
         vdtest::WriteFileBytes(m.Dir() / "p.prd", bytes + prodkit::Record(3, region));
         prodkit::RegisterProduct(m.StorePath(), 0x10001, "Topo Land", m.Dir() / "p.prd");
       }},
      {"file of another product",
       [](MachineStore_t& m) {
         // The file is well formed, but it holds product 0x10002 while the registration says
         // 0x10001.
         prodkit::WriteProductFile(m.Dir() / "p.prd", SimpleProduct(0x10002, "Other"));
         prodkit::RegisterProduct(m.StorePath(), 0x10001, "Topo Land", m.Dir() / "p.prd");
       }},
      {"storage kind above 5",
       [](MachineStore_t& m) {
         auto file = SimpleProduct(0x10001, "Topo Land");
         file.product.storageKind = 6;
         m.Install(file);
       }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case keeps one broken installation from causing the failure expected of
    // the next.
    MachineStore_t machine;
    c.install(machine);
    try {
      tdb::ProductDir_t::FromRegistry(machine.Root());
      ADD_FAILURE() << "no failure";
    } catch (const tdb::BadProductInstallation_t& e) {
      // The name must be reported even where the product file is missing or unreadable; the
      // registration carries it too.
      EXPECT_EQ(e.GetProductName(), L"Topo Land");
      EXPECT_NE(e.GetMessage().find(L"Product file: "), std::wstring::npos);
    }
  }
}

TEST_F(ProductDir, UnknownRecordsAreSkippedAndRelativeFoldersFollowTheProductFile) {
  MachineStore_t machine;
  auto file = SimpleProduct(0x10001, "Topo Land");
  file.product.folder = "maps";
  file.product.basemap = "maps/base.img";
  const auto path = machine.Dir() / "p.prd";
  // The record of unknown type 99 comes after the known ones and must not make the file fail.
  vdtest::WriteFileBytes(path, prodkit::ProductFileBytes(file) + prodkit::Record(99, "later"));
  prodkit::RegisterProduct(machine.StorePath(), 0x10001, "Topo Land", path);
  const tdb::ProductDir_t dir = tdb::ProductDir_t::FromRegistry(machine.Root());
  // The relative folder is resolved against the directory that holds p.prd, not against the
  // current directory.
  EXPECT_EQ(dir.Find(0x10001).GetFolder(), machine.Dir().wstring() + L"/maps");
  EXPECT_EQ(dir.Find(0x10001).GetBasemap(), machine.Dir().wstring() + L"/maps/base.img");
}

TEST_F(ProductDir, OutdatedProductsByDataAgeOrAPassedReminder) {
  constexpr std::int64_t kNow = 1700000000;
  auto product = [](tdb::ProductId_t id, std::uint32_t dataDate) {
    tdb::ProductRecord_t r;
    r.key = id;
    r.name = L"P" + std::to_wstring(id);
    r.dataDate = dataDate;
    return tdb::Product_t(r);
  };
  // 31536000 seconds are 365 days. Data of exactly that age is still current and one second more
  // makes it outdated, so 0x370001 stays out and 0x370002 is listed. A data date of 0 does not
  // count as old.
  const tdb::ProductDir_t dir({product(0x370001, kNow - 31536000), product(0x370002, kNow - 31536001),
                               product(0x370003, kNow - 10), product(0x370004, kNow - 10),
                               product(0x370005, kNow - 40000000), product(0x370006, 0)});
  const tdb::Registry_t& registry = tdb::Registry_t::Instance();
  registry.SetReminderDate(0x370003, glo::Time_t::FromSeconds(kNow - 1));  // passed
  registry.SetReminderDate(0x370004, glo::Time_t::FromSeconds(kNow));      // today: not yet passed
  // The data of 0x370005 is about 463 days old, yet a reminder still in the future keeps it off
  // the list. For 0x370003 it is the other way round: data ten seconds old, but a reminder that
  // has passed.
  registry.SetReminderDate(0x370005, glo::Time_t::FromSeconds(kNow + 86400));  // "Remind Me Later"
  std::vector<const tdb::Product_t*> outdated;
  // The current time is passed in, so the result does not depend on the clock of the machine
  // running the test.
  dir.GetOutdatedProducts(outdated, glo::Time_t::FromSeconds(kNow), registry);
  std::vector<tdb::ProductId_t> ids;
  for (const tdb::Product_t* p : outdated) ids.push_back(p->GetId());
  EXPECT_EQ(ids, (std::vector<tdb::ProductId_t>{0x370002, 0x370003}));
}

TEST_F(ProductDir, TheProcessWideDirectoryIsBuiltOnceFromItsMachineRoot) {
  MachineStore_t machine;
  machine.Install(SimpleProduct(0x10001, "Topo Land"));
  // The key is a named local because ResetInstance takes its address; it lives until after the
  // closing reset.
  const win::RegKey_t root = machine.Root();
  tdb::ProductDir_t::ResetInstance(&root);
  const tdb::ProductDir_t* first = &tdb::ProductDir_t::Instance();
  // Installed after the directory was built, so it must not show up: the address stays the same
  // and the count stays 1.
  machine.Install(SimpleProduct(0x10002, "Later"));
  EXPECT_EQ(&tdb::ProductDir_t::Instance(), first);
  EXPECT_EQ(first->GetCount(), 1u);
  // Drops the directory made from this test's store, so that later code in the process does not
  // get it from Instance.
  tdb::ProductDir_t::ResetInstance();
}

}  // namespace
