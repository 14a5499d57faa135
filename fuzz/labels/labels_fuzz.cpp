// Reads a labels block; one that reads is written again and must read back
// with the same number of labels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_SimpleLabeler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bin::imemstream in(data, size);
  std::vector<map::Label_t> labels;
  if (!map::ReadLabelBlock(in, labels)) return 0;
  bin::stringstream out;
  out << std::uint32_t(labels.size());
  out.SetCodePage(65001);
  for (map::Label_t& label : labels) label.Write(out);
  bin::imemstream again(out.GetData().data(), out.GetData().size());
  std::vector<map::Label_t> reread;
  if (!map::ReadLabelBlock(again, reread) || reread.size() != labels.size()) std::abort();
  return 0;
}
