/*
 * Builds the pens for map lines from a fixed table of pen ids and keeps them for reuse. GetPen
 * looks for a held pen first and otherwise builds one from its table row, multiplying the width by
 * a factor that follows from the map scale if the id is among the scalable ones. The cache listens
 * to the scale: when the factor changes, OnScaleChanged throws out the scalable pens and the next
 * GetPen builds them anew. Pens for custom types are held apart, under their own key.
 */
#include "map/render/MAP_PenCache.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "map/render/impl/MAP_MapPictures.h"

namespace map {

namespace {

// The scale at which scalable pens have exactly their table width, since the factor is 1 there.
constexpr double kPenReferenceScale = 826.0;
constexpr float kPenFactorMax = 3.0f;
constexpr float kPenFactorMin = 0.25f;

// One row of the pen table; image 0 means none.
struct PenRow_t {
  std::int32_t style;
  float width;
  std::uint32_t colour;
  std::uint32_t image;
};

// A row's position is its pen id, so rows must not be reordered, and one inserted in the middle
// would shift all ids after it as well as the meaning of the ids in ScalablePens.
const std::map<std::int32_t, PenSpec_t>& PenTable() {
  static const std::map<std::int32_t, PenSpec_t> table = [] {
    constexpr std::int32_t S = 0, L = 1, D = 2;  // solid, long dash, dot
    static const PenRow_t kRows[PenCache_t::kPenCount] = {
        {S, 0, 0x00000000u, 0},     {S, 1, 0xFF000000u, 0},     {S, 1, 0xFF0088FFu, 0},
        {S, 4, 0xFFFFFFFFu, 0},     {S, 6, 0xFF000000u, 0},     {S, 0.5f, 0xFFB99466u, 0},
        {S, 1, 0xFFC0C0C0u, 0},     {S, 2, 0xFFFFFFFFu, 0},     {S, 4, 0xFF808080u, 0},
        {S, 2, 0xFFFFFFFFu, 0},     {S, 4, 0xFFC0C0C0u, 0},     {S, 3, 0xFFFFFFFFu, 0},
        {S, 5, 0xFF808080u, 0},     {S, 1.5f, 0xFFFFFFFFu, 0},  {L, 3.5f, 0xFF808080u, 0},
        {S, 1, 0xFF3C9DFFu, 0},     {S, 5, 0xFFFFFFFFu, 0},     {S, 7, 0xFF404040u, 0},
        {S, 1, 0xFFB99466u, 0},     {S, 5, 0xFFFFF578u, 0},     {S, 7, 0xFF404040u, 0},
        {S, 2, 0xFF808080u, 0},     {S, 1.5f, 0xFFB99466u, 0},  {S, 5, 0xFFFFF578u, 0},
        {S, 7, 0xFF404040u, 0},     {S, 5, 0xFFFAAA2Du, 0},     {S, 7, 0xFFC09040u, 0},
        {S, 3, 0xFF404040u, 0},     {L, 2, 0xFF967346u, 0},     {S, 4, 0xFFFFFFFFu, 0},
        {S, 1, 0xFF808080u, 0},     {S, 3, 0xFFFFFFFFu, 0},     {S, 5, 0xFF000000u, 0},
        {L, 1, 0xFF000000u, 0},     {S, 1, 0xFF4C4C4Cu, 0},     {L, 1, 0xFF000000u, 0},
        {S, 1, 0xFF0080FFu, 0},     {S, 1, 0xFFFFC8C8u, 0},     {S, 1, 0xFF967346u, 0},
        {L, 1, 0xFF3C9DFFu, 0},     {S, 1, 0xFF000000u, 0},     {S, 1, 0xFFFFFF00u, 0},
        {S, 1, 0xFFFF0000u, 0},     {S, 1, 0xFF000000u, 0},     {D, 1, 0xFF000000u, 0},
        {S, 1, 0xFFE400E4u, 0},     {S, 2, 0xFF000000u, 0},     {S, 1, 0xFF0090FCu, 0},
        {S, 1, 0xFF808080u, 0},     {S, 1, 0xFF000000u, 0},     {S, 0, 0xFFB900AAu, 26467},
        {S, 1, 0xFF000000u, 0},     {S, 1, 0xFF907000u, 0},     {S, 1, 0xFF000080u, 0},
        {S, 1, 0xFF5A5A5Au, 0},     {S, 0, 0xFF008000u, 26440}, {S, 0, 0xFFE8E064u, 26458},
        {S, 0, 0xFF5A5A5Au, 26458}, {S, 3, 0xFF807040u, 0},     {S, 0, 0xFFB900AAu, 26467},
        {S, 1, 0xFF000080u, 0},     {S, 1, 0xFF0000FFu, 0},     {S, 1, 0xFF8CB1D7u, 0},
        {S, 1, 0xFF006000u, 0},     {S, 1, 0xFF87A4A4u, 0},     {S, 0, 0xFFB900AAu, 26448},
        {S, 0, 0xFFB900AAu, 26453}, {S, 0, 0xFF000000u, 26469}, {S, 0, 0xFFB900AAu, 26457},
        {S, 0, 0xFFB900AAu, 26456}, {S, 0, 0xFFB900AAu, 26466}, {S, 0, 0xFFFF0000u, 26466},
        {S, 1, 0xFF000000u, 0},     {S, 0, 0xFFB900AAu, 26471}, {S, 0, 0xFFB900AAu, 26472},
        {S, 0, 0xFFB900AAu, 26473}, {S, 1, 0xFFB900AAu, 0},     {S, 1, 0xFFB900AAu, 0},
        {S, 1, 0xFFB900AAu, 0},     {S, 1, 0xFFB900AAu, 0},     {S, 1, 0xFFB900AAu, 0},
        {S, 1, 0xFF000000u, 0},     {S, 1, 0xFFB900AAu, 0},     {D, 1, 0xFFFF0000u, 0},
        {S, 1, 0xFFFF0000u, 0},     {S, 0, 0xFF006000u, 26438}, {S, 1, 0xFFFF0000u, 0},
        {S, 1, 0xFFB900AAu, 0},     {S, 1, 0xFF000080u, 0},     {S, 1, 0xFF0000FFu, 0},
        {S, 1, 0xFF2855AFu, 0},     {D, 1, 0xFF808080u, 0},     {S, 2, 0xFF00FFFFu, 0}};
    std::map<std::int32_t, PenSpec_t> built;
    for (std::int32_t id = 0; id < PenCache_t::kPenCount; ++id) {
      const PenRow_t& row = kRows[id];
      PenSpec_t spec;
      spec.style = row.style;
      spec.width = row.width;
      spec.colour = row.colour;
      // Image 0 leaves the id unset, and BuildMapPen then makes a plain pen from colour and width
      // instead of a picture pen.
      if (row.image != 0) spec.imageId = row.image;
      built.emplace(id, spec);
    }
    return built;
  }();
  return table;
}

// Ids whose width follows the scale; all others keep their table width at every scale. The ids are
// row positions in the pen table.
const std::set<std::int32_t>& ScalablePens() {
  static const std::set<std::int32_t> pens = {25, 23, 19, 31, 3, 7, 11, 16, 26, 24,
                                              20, 32, 4,  8,  12, 17, 28, 29, 13, 14};
  return pens;
}

std::unique_ptr<gdi::PenDescriptor_t> BuildMapPen(const PenSpec_t& spec, float factor) {
  // A picture pen takes its look from the image alone: the black pixels are recoloured with the
  // row's colour, while width, style and factor have no effect. That is why the table's picture
  // rows can have width 0.
  if (spec.imageId) {
    std::unique_ptr<gdi::DibSection_t> image = impl::LoadMapPicture(int(*spec.imageId));
    image->ReplaceColour(0xFF000000u, spec.colour);
    return std::make_unique<gdi::PenDescriptor_t>(std::move(image));
  }
  // Pen 4 has table width 6: a factor of 0.25 makes it 1.5 wide, a factor of 3 makes it 18.
  const float width = spec.width * factor;
  if (spec.style == 4)
    return std::make_unique<gdi::PenDescriptor_t>(
        gdi::Color_t(spec.colour), gdi::GdiPlusDashPattern_t{spec.dashes.data(), int(spec.dashes.size())}, width);
  glo::Assert(spec.style >= 0 && spec.style <= 3, __FILE__, __LINE__);
  auto pen = std::make_unique<gdi::PenDescriptor_t>(gdi::Color_t(spec.colour), width);
  // Style 0 is solid and needs no dash kind; 1 to 3 are passed on as they are.
  if (spec.style != 0) pen->SetDashKind(spec.style);
  return pen;
}

}  // namespace

// The factor is the square of ln(826) / ln(scale), so lines get thinner as the scale value grows.
// Scale 826 gives 1; 682276, the square of 826, gives r = 2 and 0.25, the lower limit; a scale
// near 28.7 gives r = 0.5 and 4, which is cut to 3.
float PenCache_t::WidthFactor(double scale) {
  const double r = std::log(scale) / std::log(kPenReferenceScale);
  float factor = float(1.0 / (r * r));
  // A scale of 1 (r = 0) or below gives no finite factor: the widest.
  if (!std::isfinite(factor)) factor = kPenFactorMax;
  return std::max(std::min(factor, kPenFactorMax), kPenFactorMin);
}

const PenSpec_t& PenCache_t::GetPenSpec(std::int32_t id) {
  const auto& table = PenTable();
  const auto found = table.find(id);
  // An id outside the table is a programming error and asserts; there is no fallback pen.
  glo::Assert(found != table.end(), __FILE__, __LINE__);
  return found->second;
}

bool PenCache_t::IsScalable(std::int32_t id) { return ScalablePens().count(id) != 0; }

PenCache_t::PenCache_t(tdb::ProductSelection_t& selection, ScaleIntf_t& scale)
    : m_selection(selection), m_scale(scale) {
  m_selection.AddListener(this);
  // The starting values are read here because the listener only hears of later changes.
  const double value = m_scale.GetScale();
  m_widthFactor = WidthFactor(value);
  m_fineScale = value < kFineScaleLimit;
  m_scale.AddListener(this);
}

// Both sources hold a plain pointer to this cache, so it must be taken off both lists before it
// goes, and both must outlive it.
PenCache_t::~PenCache_t() {
  m_selection.RemoveListener(this);
  m_scale.RemoveListener(this);
}

// The reference points into the cache. A scale change can destroy a scalable pen, so callers
// should ask again instead of keeping the reference across one.
const gdi::PenDescriptor_t& PenCache_t::GetPen(std::int32_t id) {
  const auto held = m_idPens.find(id);
  if (held != m_idPens.end()) return *held->second;
  const PenSpec_t& spec = GetPenSpec(id);
  const float factor = IsScalable(id) ? m_widthFactor : 1.0f;
  std::unique_ptr<gdi::PenDescriptor_t> pen = BuildMapPen(spec, factor);
  glo::Assert(pen != nullptr, __FILE__, __LINE__);
  const auto inserted = m_idPens.emplace(id, std::move(pen));
  glo::Assert(inserted.second, __FILE__, __LINE__);
  return *inserted.first->second;
}

PenCache_t::TypePens_t::iterator PenCache_t::AddTypePen(const PenTypeKey_t& key,
                                                         std::unique_ptr<gdi::PenDescriptor_t> pen) {
  // If the key is already present, the held pen stays, the new one is discarded and the iterator
  // points at the held one.
  return m_typePens.emplace(key, std::move(pen)).first;
}

void PenCache_t::OnScaleChanged(const ProjectorView_t& view) {
  const float factor = WidthFactor(view.scale);
  // Set before the early return below, because different scales can share one factor: 700000 and
  // 900000 are both cut to 0.25.
  m_fineScale = view.scale < kFineScaleLimit;
  if (factor == m_widthFactor) return;
  m_widthFactor = factor;
  // Only scalable pens are out of date now. Erasing returns the next position, which keeps the
  // loop valid while entries disappear.
  for (auto it = m_idPens.begin(); it != m_idPens.end();) {
    if (IsScalable(it->first))
      it = m_idPens.erase(it);
    else
      ++it;
  }
}

}  // namespace map
