#pragma once
// The directory of installed map products.
//
// Installed products are listed in the read-only machine store, one key per
// product below
//   HKEY_LOCAL_MACHINE\Software\Korvex\Products\<product id in decimal>
// with the REG_SZ values "ProductFile" (the product file's absolute path)
// and "Name" (the product's name for messages while its file cannot be
// read). Keys whose names are not decimal numbers are not products and are
// passed over. The process-wide directory is built once, under a lock, on
// first use and only read afterwards.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "glo/GLO_Time.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_Family.h"
#include "tdb/TDB_Product.h"
#include "win/WIN_RegKey.h"

namespace tdb {

class Registry_t;

// Program-wide switch, off at load: when on, the directory always holds the
// empty product and an installation without products is not a failure.
void AllowNoProducts(bool allow);
bool NoProductsAllowed();

class ProductDir_t {
 public:
  // "Product " + key in decimal + " not found.\n".
  class ProductNotFound_t : public Exception_t {
   public:
    ProductNotFound_t(const char* sourceFile, unsigned line, ProductId_t key)
        : Exception_t(sourceFile, line, L"Product " + std::to_wstring(key) + L" not found.\n"), m_key(key) {}
    ProductId_t GetId() const { return m_key; }

   private:
    ProductId_t m_key;
  };

  // Entries in id order, one per id (the first given wins); with the switch
  // on the empty product is added. Without it, no product throws
  // NoProductsInstalled_t. Families likewise, the first of an id kept.
  explicit ProductDir_t(std::vector<Product_t> installed, std::vector<Family_t> families = {});

  // The products registered below the machine root (HKEY_LOCAL_MACHINE).
  // A product whose file is missing or damaged raises
  // BadProductInstallation_t with its name.
  static ProductDir_t FromRegistry(const win::RegKey_t& machineRoot);

  // The process-wide directory, built on first use from the machine store.
  static ProductDir_t& Instance();
  // Drops the process-wide directory; the next Instance builds it from the
  // products below this machine root (the machine store when none). For
  // tests, which register products in private stores: references into the
  // dropped directory must not be used afterwards.
  static void ResetInstance(const win::RegKey_t* machineRoot = nullptr);
  // Counts the resets: what a cache keeps per product key (sort keys) is
  // worth only as long as the directory it was worked out from.
  static std::uint64_t Generation();

  // Where card products of kinds 3 and 5 without a basemap of their own
  // find it: the maker's machine-wide data folder + "Basemap/".
  static std::wstring GetDefaultBasemapLocation();

  const Product_t& Find(ProductId_t key) const;
  bool HasProduct(ProductId_t key) const;
  std::size_t GetCount() const { return m_entries.size(); }
  const Product_t& GetEntry(std::size_t index) const { return m_entries.at(index); }
  const std::vector<Product_t>& GetEntries() const { return m_entries; }
  std::vector<Product_t>::const_iterator begin() const { return m_entries.begin(); }
  std::vector<Product_t>::const_iterator end() const { return m_entries.end(); }

  bool HasFamily(FamilyId_t family) const { return FindFamily(family) != nullptr; }
  // Null when no installed product is of that family.
  const Family_t* FindFamily(FamilyId_t family) const;
  // ProductNotFound_t carrying the family id when unknown.
  const Family_t& GetFamily(FamilyId_t family) const;
  // The first installed product of the family: end() when none.
  std::vector<Product_t>::const_iterator FindByFamily(FamilyId_t family) const;
  // The same, ProductNotFound_t carrying the family id when none.
  const Product_t& GetProduct(FamilyId_t family) const;

  // The products due for an update notice: with a reminder date stored, once
  // that date has passed; without one, when their data is more than a year
  // (31536000 s) old. The empty product and products without a data date
  // never are.
  void GetOutdatedProducts(std::vector<const Product_t*>& outdated) const;
  void GetOutdatedProducts(std::vector<const Product_t*>& outdated, const glo::Time_t& now,
                           const Registry_t& registry) const;

 private:
  std::vector<Product_t> m_entries;
  std::map<FamilyId_t, Family_t> m_families;
};

}  // namespace tdb
