/*
 * Deep-copies a route's points through their Clone, and checks the index before a point is handed
 * out.
 */
#include "mpl/MPL_NodeList.h"

#include "glo/GLO_Exception.h"

namespace mpl {

NodeList_t::NodeList_t(const NodeList_t& other) {
  m_nodes.reserve(other.m_nodes.size());
  for (const auto& node : other.m_nodes) m_nodes.push_back(node->Clone());
}

NodeList_t& NodeList_t::operator=(const NodeList_t& other) {
  if (this != &other) {
    // Cloning finishes before the swap, so a Clone that throws leaves this list as it was; the old
    // points are destroyed with the copy.
    NodeList_t copy(other);
    m_nodes.swap(copy.m_nodes);
  }
  return *this;
}

AbstNode_t& NodeList_t::at(std::size_t index) {
  if (index >= m_nodes.size()) throw glo::Assert_t("MPL_NodeList", 198);
  return *m_nodes[index];
}

const AbstNode_t& NodeList_t::at(std::size_t index) const {
  if (index >= m_nodes.size()) throw glo::Assert_t("MPL_NodeList", 185);
  return *m_nodes[index];
}

}  // namespace mpl
