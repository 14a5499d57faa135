#pragma once
// The directory of installed map products, as far as start-up needs it.
//
// Stand-in: the program cannot install or read map products yet, so the
// directory knows only the products it is built from (none in the program,
// some in tests) and the empty product "No Map". The installed-products
// subsystem replaces this file with the real directory and keeps these names.

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "vdb/VDB_DatabaseProducts.h"

namespace tdb {

using ProductId_t = std::uint32_t;

class Product_t {
 public:
  Product_t(ProductId_t id, const std::wstring& name, std::uint16_t version = 0, const std::wstring& dataPath = {});

  ProductId_t GetId() const { return m_id; }
  const std::wstring& GetName() const { return m_name; }
  // Hundredths: 305 is version 3.05.
  std::uint16_t GetVersion() const { return m_version; }
  const std::wstring& GetDataPath() const { return m_dataPath; }
  bool IsPrintDisabled() const { return false; }
  bool IsEmpty() const { return m_id == GetEmpty().m_id; }

  // "No Map": id 0, so it sorts before every installed product.
  static const Product_t& GetEmpty();

 private:
  ProductId_t m_id;
  std::wstring m_name;
  std::uint16_t m_version;
  std::wstring m_dataPath;
};

class NoProductsInstalled_t : public glo::Exception_t {
 public:
  NoProductsInstalled_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class NoProductSelected_t : public glo::Exception_t {
 public:
  NoProductSelected_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// A product whose files are damaged or incomplete; carries its name.
class BadProductInstallation_t : public glo::Exception_t {
 public:
  BadProductInstallation_t(const char* sourceFile, unsigned line, const std::wstring& productName,
                           const std::wstring& message = {})
      : glo::Exception_t(sourceFile, line, message), m_productName(productName) {}
  const std::wstring& GetProductName() const { return m_productName; }

 private:
  std::wstring m_productName;
};

// Program-wide switch, off at load: when on, the directory always holds the
// empty product and an installation without products is not a failure.
void AllowNoProducts(bool allow);
bool NoProductsAllowed();

class ProductDir_t {
 public:
  class ProductNotFound_t : public glo::Exception_t {
   public:
    ProductNotFound_t(const char* sourceFile, unsigned line, ProductId_t id)
        : glo::Exception_t(sourceFile, line, L"Product Id: " + std::to_wstring(id)), m_id(id) {}
    ProductId_t GetId() const { return m_id; }

   private:
    ProductId_t m_id;
  };

  // Entries in id order; with the switch on the empty product is added.
  // Without it, no installed product throws NoProductsInstalled_t.
  explicit ProductDir_t(std::vector<Product_t> installed);

  // The process-wide directory, built on first use from the installed
  // products (none yet, see SetInstalledProducts).
  static ProductDir_t& Instance();
  // Rebuilds the process-wide directory from these products. Until the
  // installed-products registry is read, this is how products get in.
  static void SetInstalledProducts(std::vector<Product_t> installed);

  const Product_t& Find(ProductId_t id) const;
  std::size_t GetCount() const { return m_entries.size(); }
  const Product_t& GetEntry(std::size_t index) const { return m_entries.at(index); }
  const std::vector<Product_t>& GetEntries() const { return m_entries; }

  // Products whose map data is due for an update. The stand-in keeps no
  // data dates, so none is.
  void GetOutdatedProducts(std::vector<const Product_t*>& outdated) const;

 private:
  std::vector<Product_t> m_entries;
};

// The installed products as the document's map-set check asks about them.
// The stand-in knows no product files or regions: a map is available when
// the process-wide directory holds its product (other than "No Map").
class InstalledMapProducts_t : public vdb::MapProductsIntf_t {
 public:
  Availability_t Find(const vdb::Map_t& map) const override;
};

// The product settings of the registry.
class Registry_t {
 public:
  static Registry_t& Instance();
  // "MRUProduct" under the settings key; empty when it was never stored.
  glo::Optional_t<ProductId_t> GetMRUProduct() const;
  void SetMRUProduct(ProductId_t id) const;
};

}  // namespace tdb
