/*
 * Collects labels inside the filter box and passes them on, ranked ones first. Adding does not
 * trim, so the ranked list may outgrow the capacity until SortLabels orders and cuts it;
 * TransferLabels and WriteLabels do that themselves before they use the lists. ReadLabelBlock
 * mirrors WriteLabels: the count, then the code page, then the records.
 */
#include "map/render/MAP_SimpleLabeler.h"

#include <algorithm>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "map/style/MAP_MapFont.h"

namespace map {

namespace {
constexpr std::int32_t kLabelerDefaultFontHeight = 12;
constexpr int kLabelTextCodePage = 65001;
// Kind, id, position, size code, font kind and priority (19 bytes), the
// text's zero byte, colour, class, angle, x offset and alignments (15).
constexpr std::int64_t kSmallestLabelRecord = 35;
}  // namespace

std::uint32_t SimpleLabeler_t::Capacity(const gdi::Rect_t& screenRect, std::int32_t fontHeight,
                                        std::int32_t labelQuantity) {
  const std::uint32_t h = fontHeight > 0 ? std::uint32_t(fontHeight) : std::uint32_t(kLabelerDefaultFontHeight);
  // Goes through 64 bits because converting a negative or too large float straight to 32 unsigned
  // bits is undefined.
  const auto area = std::uint32_t(std::uint64_t(std::int64_t(screenRect.width * screenRect.height)));
  // One label for every four squares of two font heights a side. A 256 x 256 tile at height 12
  // gives 65536 / 576 = 113, then 28; quantity -1 makes that 7 and quantity 1 makes it 112.
  std::uint32_t capacity = (area / (4u * h * h)) / 4u;
  if (labelQuantity == -1)
    capacity >>= 2;
  else if (labelQuantity == 1)
    capacity *= 4u;
  return capacity == 0 ? 1u : capacity;
}

// The label quantity setting of the display settings is not there yet: the
// normal quantity until it is.
SimpleLabeler_t::SimpleLabeler_t(const gdi::Rect_t& screenRect, const geo::Box_t& filterBox)
    : SimpleLabeler_t(screenRect, filterBox, MapFont_t::Instance().GetHeight(), 0) {}

SimpleLabeler_t::SimpleLabeler_t(const gdi::Rect_t& screenRect, const geo::Box_t& filterBox, std::int32_t fontHeight,
                                 std::int32_t labelQuantity)
    : m_capacity(Capacity(screenRect, fontHeight, labelQuantity)), m_filterBox(filterBox) {
  m_ranked.reserve(m_capacity);
}

void SimpleLabeler_t::Clear() {
  m_ranked.clear();
  m_unranked.clear();
  m_sorted = true;
}

void SimpleLabeler_t::AddLabel(const Label_t& label) {
  // An empty box accepts no label at all.
  if (m_filterBox.IsEmpty()) return;
  const std::int32_t latitude = label.position.GetLatitude();
  if (latitude > m_filterBox.GetNorth() || latitude < m_filterBox.GetSouth()) return;
  if (!m_filterBox.ContainsLongitude(label.position.GetLongitude())) return;
  if (label.id == 0) {
    m_unranked.push_back(label);
  } else {
    m_ranked.push_back(label);
    // Unranked labels are never sorted or cut, so only this branch calls for a new sort.
    m_sorted = false;
  }
}

void SimpleLabeler_t::SortLabels() {
  if (m_sorted) return;
  std::sort(m_ranked.begin(), m_ranked.end(), [](const Label_t& a, const Label_t& b) { return a.RanksBefore(b); });
  // The cut is final: labels added later compete only with the ones kept here.
  if (m_ranked.size() > m_capacity) m_ranked.erase(m_ranked.begin() + std::ptrdiff_t(m_capacity), m_ranked.end());
  m_sorted = true;
}

void SimpleLabeler_t::TransferLabels(Labeler_t& target) {
  SortLabels();
  for (const Label_t& label : m_ranked) target.AddLabel(label);
  for (const Label_t& label : m_unranked) target.AddLabel(label);
}

void SimpleLabeler_t::WriteLabels(bin::ostream& stream) {
  SortLabels();
  // Counted after the sort, which may have shortened the ranked list.
  stream << std::uint32_t(m_ranked.size() + m_unranked.size());
  stream.SetCodePage(kLabelTextCodePage);
  for (Label_t& label : m_ranked) label.Write(stream);
  for (Label_t& label : m_unranked) label.Write(stream);
}

bool ReadLabelBlock(bin::istream& stream, std::vector<Label_t>& labels) {
  labels.clear();
  std::uint32_t count = 0;
  stream >> count;
  if (!stream.good()) return false;
  const std::int64_t remaining = stream.Remaining();
  // A negative remainder stands for an unknown length and skips the check. With 350 bytes left a
  // count of 10 passes and 11 fails.
  if (remaining >= 0 && std::int64_t(count) > remaining / kSmallestLabelRecord) {
    stream.setstate(bin::ios::failbit);
    return false;
  }
  stream.SetCodePage(kLabelTextCodePage);
  // Without a known length the records reserve as they come.
  if (remaining >= 0) labels.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Label_t label;
    label.Read(stream);
    // Checked after each record, so that a block cut short ends the loop at once and leaves no
    // partial list.
    if (!stream.good()) {
      labels.clear();
      return false;
    }
    labels.push_back(std::move(label));
  }
  return true;
}

}  // namespace map
