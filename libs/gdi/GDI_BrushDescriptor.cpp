/*
 * Builds the pattern brushes, setting their colour to 0 and handing the image to the shared
 * pointer, and gives access to that image.
 */
#include "gdi/GDI_BrushDescriptor.h"

#include "glo/GLO_Exception.h"

namespace gdi {

BrushDescriptor_t::BrushDescriptor_t(std::unique_ptr<DibSection_t> pattern)
    : m_pattern(pattern.release()), m_colour(0u) {}

BrushDescriptor_t::BrushDescriptor_t(glo::SmartPtr_t<const DibSection_t> pattern)
    : m_pattern(std::move(pattern)), m_colour(0u) {}

const DibSection_t& BrushDescriptor_t::GetPattern() const {
  return m_pattern.GetRef();
}

}  // namespace gdi
