/*
 * Holds route points through unique pointers, so copying clones each point, while moving passes
 * the pointers on and leaves the points at their addresses.
 */
#pragma once
// The owning, ordered list of a route's points.

#include <cstddef>
#include <memory>
#include <vector>

#include "mpl/MPL_AbstNode.h"

namespace mpl {

class NodeList_t {
 public:
  NodeList_t() = default;
  NodeList_t(const NodeList_t& other);
  NodeList_t& operator=(const NodeList_t& other);
  NodeList_t(NodeList_t&&) noexcept = default;
  NodeList_t& operator=(NodeList_t&&) noexcept = default;

  std::size_t size() const { return m_nodes.size(); }
  bool empty() const { return m_nodes.empty(); }
  AbstNode_t& front() { return at(0); }
  // On an empty list size() - 1 wraps to the largest size_t, so the check in at() raises the
  // assertion instead of reading out of bounds.
  AbstNode_t& back() { return at(size() - 1); }
  const AbstNode_t& front() const { return at(0); }
  const AbstNode_t& back() const { return at(size() - 1); }
  AbstNode_t& at(std::size_t index);
  const AbstNode_t& at(std::size_t index) const;

  void push_back(std::unique_ptr<AbstNode_t> node) { m_nodes.push_back(std::move(node)); }

 private:
  std::vector<std::unique_ptr<AbstNode_t>> m_nodes;
};

}  // namespace mpl
