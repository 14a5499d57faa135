#pragma once
// The selected map product of a display, or none, and who wants to hear
// when it changes.

#include <set>

#include "tdb/TDB_Product.h"

namespace tdb {

class ProductDir_t;

class ProductSelectionListener_t {
 public:
  virtual ~ProductSelectionListener_t() = default;
  virtual void OnProductSelectionChanged() = 0;
};

class ProductSelection_t {
 public:
  // Selects from the process-wide directory; the other form from a
  // directory that outlives the selection. Nothing is selected at first.
  ProductSelection_t();
  explicit ProductSelection_t(const ProductDir_t& directory);

  bool HasProduct() const { return m_product != nullptr; }
  // NoProductSelected_t when none is selected.
  const Product_t& GetProduct() const;
  // Nothing happens when that product is already selected; otherwise it is
  // taken from the directory (ProductNotFound_t when absent, the selection
  // unchanged) and every listener is told once.
  void Select(ProductId_t id);
  // Selects none; listeners are told when something was selected.
  void Clear();

  // A null listener is a failed check.
  void AddListener(ProductSelectionListener_t* listener);
  void RemoveListener(ProductSelectionListener_t* listener);

 private:
  void Notify();
  const ProductDir_t* m_directory;
  const Product_t* m_product = nullptr;
  std::set<ProductSelectionListener_t*> m_listeners;
};

}  // namespace tdb
