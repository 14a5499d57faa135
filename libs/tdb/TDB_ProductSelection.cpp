/*
 * Keeps a pointer to the selected product and tells the listeners when the selection changes. The
 * product stays owned by its directory, so that directory must outlive the selection. Nothing is
 * locked here, so callers on several threads must take turns.
 */
#include "tdb/TDB_ProductSelection.h"

#include <vector>

#include "tdb/TDB_ProductDir.h"

namespace tdb {

ProductSelection_t::ProductSelection_t() : m_directory(nullptr) {}

ProductSelection_t::ProductSelection_t(const ProductDir_t& directory) : m_directory(&directory) {}

const Product_t& ProductSelection_t::GetProduct() const {
  if (m_product == nullptr) throw NoProductSelected_t(__FILE__, __LINE__);
  return *m_product;
}

void ProductSelection_t::Select(ProductId_t id) {
  if (m_product != nullptr && m_product->GetId() == id) return;
  const ProductDir_t& directory = m_directory != nullptr ? *m_directory : ProductDir_t::Instance();
  m_product = &directory.Find(id);
  Notify();
}

void ProductSelection_t::Clear() {
  if (m_product == nullptr) return;
  m_product = nullptr;
  Notify();
}

void ProductSelection_t::AddListener(ProductSelectionListener_t* listener) {
  if (listener == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  m_listeners.insert(listener);
}

void ProductSelection_t::RemoveListener(ProductSelectionListener_t* listener) {
  if (listener == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  m_listeners.erase(listener);
}

void ProductSelection_t::Notify() {
  // A listener may remove itself or others while it is told.
  const std::vector<ProductSelectionListener_t*> listeners(m_listeners.begin(), m_listeners.end());
  for (ProductSelectionListener_t* l : listeners) {
    // The copy can still name a listener that an earlier one has just removed and perhaps
    // destroyed, so membership is checked before the call. One added during the round is first
    // told at the next change.
    if (m_listeners.count(l) != 0) l->OnProductSelectionChanged();
  }
}

}  // namespace tdb
