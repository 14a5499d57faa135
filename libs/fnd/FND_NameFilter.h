#pragma once
// Which categories the find dialogs offer for a product family: those its
// directory holds features of (every category when the directory tells
// nothing), and always the document's waypoints.

#include <cstdint>
#include <set>

#include "mpl/MPL_SearchParameters.h"

namespace fnd {

class NameFilterFunctor_t : public mpl::ItemFilterFunctorIntf_t {
 public:
  // The items of the parameters' tree that select a feature code the
  // family's directory holds; a directory that cannot be read offers all.
  NameFilterFunctor_t(std::uint16_t family, const mpl::SearchParameters_t& parameters);
  bool operator()(mpl::Items_t id) const override;

 private:
  std::uint16_t m_family;
  std::set<mpl::Items_t> m_supported;
};

}  // namespace fnd
