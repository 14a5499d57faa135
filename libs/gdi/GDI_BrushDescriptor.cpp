#include "gdi/GDI_BrushDescriptor.h"

#include "glo/GLO_Exception.h"

namespace gdi {

BrushDescriptor_t::BrushDescriptor_t(std::unique_ptr<DibSection_t> pattern)
    : m_pattern(std::move(pattern)), m_colour(0u) {}

BrushDescriptor_t::BrushDescriptor_t(std::shared_ptr<const DibSection_t> pattern)
    : m_pattern(std::move(pattern)), m_colour(0u) {}

const DibSection_t& BrushDescriptor_t::GetPattern() const {
  glo::Assert(m_pattern != nullptr, __FILE__, __LINE__);
  return *m_pattern;
}

}  // namespace gdi
