#pragma once
// Which maps of a product are present on this PC, listed once per product
// from its folder on first use:
//   kind 0: files "<folder>/<8-digit map id>.img" (extension in any case)
//   kind 1: bundle folders "<folder><8-digit map id>"
//   card kinds: the maps the card product cache names for the product (the
//               map library, above this one, sets that source), else the
//               maps of the product's leaf regions (the card itself is not
//               read here).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "tdb/TDB_Product.h"

namespace tdb {

class ProductImageFiles_t {
 public:
  // Fills the maps of a card product; false when it does not know it.
  using CardMapsSource_t = bool (*)(const Product_t& product, std::set<std::uint32_t>& maps);
  static void SetCardMapsSource(CardMapsSource_t source);

  static ProductImageFiles_t& Instance();

  bool HasMapImage(const Product_t& product, std::uint32_t mapId);
  // The product from the process-wide directory; false when it is not installed.
  bool HasMapImage(ProductId_t productId, std::uint32_t mapId);

 private:
  std::mutex m_lock;
  // Keyed by product id and folder, so two products of one id in tests differ.
  std::map<std::pair<ProductId_t, std::wstring>, std::set<std::uint32_t>> m_maps;
};

}  // namespace tdb
