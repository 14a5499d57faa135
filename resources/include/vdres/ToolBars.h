#pragma once
// The program's tool-bar resources: for each tool-bar id the size of its
// buttons and its command ids in order, 0 standing for a separator. The tool
// tips are those of the commands' string resources.
#include <cstddef>

namespace vdres {

struct ToolBarResource_t {
  unsigned id;
  unsigned short buttonWidth, buttonHeight;
  const unsigned* commands;
  std::size_t count;
};

// Sorted by id.
extern const ToolBarResource_t kToolBars[];
extern const std::size_t kToolBarCount;

// The resource with the id, or null.
const ToolBarResource_t* FindToolBar(unsigned id);

}  // namespace vdres
