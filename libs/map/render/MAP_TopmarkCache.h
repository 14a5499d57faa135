#pragma once
// The topmark pictures of navigation aids by topmark code; one cache per
// thread. Every code holds a picture of its own, also where two codes show
// the same drawing.

#include <cstdint>
#include <map>
#include <memory>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"

namespace map {

class ImageNotFoundException_t : public glo::Exception_t {
 public:
  ImageNotFoundException_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class TopmarkCache_t {
 public:
  // Loads the 77 pictures; a missing one raises gdi::ImageLoadFailed_t.
  TopmarkCache_t();
  virtual ~TopmarkCache_t();
  TopmarkCache_t(const TopmarkCache_t&) = delete;
  TopmarkCache_t& operator=(const TopmarkCache_t&) = delete;

  bool HasTopmark(std::uint8_t code) const { return m_images.count(code) != 0; }
  // A code without picture raises ImageNotFoundException_t.
  const gdi::DibSection_t& GetTopmark(std::uint8_t code) const;

 private:
  std::map<std::uint8_t, std::unique_ptr<gdi::DibSection_t>> m_images;
};

}  // namespace map
