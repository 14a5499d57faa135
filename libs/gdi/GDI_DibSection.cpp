#include "gdi/GDI_DibSection.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Sanitizers.h"

namespace gdi {
namespace {

// Tiles, their layers and screen pictures come and go by the thousand, a
// megabyte each, made on one thread and let go on another. Given back to
// malloc, a buffer returns to the arena of the thread that made it, so each
// tile worker's arena grows to its own peak and the process keeps the sum of
// those peaks for good (a fifth more than the tiles alive). Buffers of this
// size are mapped pages of their own instead and wait in one free list shared
// by all threads; when a burst of drawing is over the spare ones are unmapped,
// which gives their memory back to the system at once (a heap would keep it).
// Under the address checker every buffer goes back to the heap, so a use
// after release is still caught.
constexpr std::size_t kPooledMinBytes = glo::kAddressSanitizer ? ~std::size_t(0) : std::size_t(256) << 10;
constexpr std::size_t kPooledMaxBytes = std::size_t(64) << 20;

class PixelPool_t {
 public:
  std::uint32_t* Take(std::size_t elements) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < m_free.size(); ++i) {
      if (m_free[i].first == elements) {
        std::uint32_t* pixels = m_free[i].second;
        m_free[i] = m_free.back();
        m_free.pop_back();
        m_freeBytes -= elements * 4;
        return pixels;
      }
    }
    return nullptr;
  }
  bool Give(std::uint32_t* pixels, std::size_t elements) noexcept {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_freeBytes + elements * 4 > kPooledMaxBytes || m_free.size() == m_free.capacity()) return false;
    m_free.emplace_back(elements, pixels);
    m_freeBytes += elements * 4;
    return true;
  }
  void ReleaseAll() noexcept {
    // Called when a burst of drawing is over: a thread that wants a buffer
    // meanwhile waits for a few unmaps.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& buffer : m_free) Unmap(buffer.second, buffer.first);
    m_free.clear();
    m_freeBytes = 0;
  }
  std::size_t SpareBytes() noexcept {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_freeBytes;
  }
  static std::uint32_t* Map(std::size_t elements) noexcept {
    void* pages = mmap(nullptr, elements * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(pages);
  }
  static void Unmap(std::uint32_t* pixels, std::size_t elements) noexcept { munmap(pixels, elements * 4); }
  static PixelPool_t& Instance() {
    // Never destroyed: images may be let go during static destruction.
    static PixelPool_t* const pool = new PixelPool_t;
    return *pool;
  }

 private:
  PixelPool_t() { m_free.reserve(kPooledMaxBytes / kPooledMinBytes); }
  std::mutex m_mutex;
  std::vector<std::pair<std::size_t, std::uint32_t*>> m_free;
  std::size_t m_freeBytes = 0;
};

using Pixels_t = std::unique_ptr<std::uint32_t[], PixelBufferDeleter_t>;

Pixels_t AllocatePixels(int width, int height) {
  std::size_t bytes = 0;
  if (!CheckedImageBytes(width, height, bytes)) {
    throw ResourcesUnavailable_t(__FILE__, __LINE__, width, height);
  }
  const std::size_t elements = bytes / 4 + 1;
  const bool pooled = bytes >= kPooledMinBytes;
  if (pooled) {
    if (std::uint32_t* reused = PixelPool_t::Instance().Take(elements)) {
      // A new image is transparent black, never stale memory.
      std::memset(reused, 0, elements * 4);
      return Pixels_t(reused, PixelBufferDeleter_t{elements});
    }
  }
  // Fresh pages read as zero.
  Pixels_t pixels(pooled ? PixelPool_t::Map(elements) : new (std::nothrow) std::uint32_t[elements](),
                  PixelBufferDeleter_t{pooled ? elements : 0});
  if (!pixels) throw ResourcesUnavailable_t(__FILE__, __LINE__, width, height);
  return pixels;
}

}  // namespace

void PixelBufferDeleter_t::operator()(std::uint32_t* pixels) const noexcept {
  if (pixels == nullptr) return;
  if (elements == 0) {
    delete[] pixels;
  } else if (!PixelPool_t::Instance().Give(pixels, elements)) {
    PixelPool_t::Unmap(pixels, elements);
  }
}

void ReleaseSparePixelBuffers() noexcept { PixelPool_t::Instance().ReleaseAll(); }

std::size_t GetSparePixelBufferBytes() noexcept { return PixelPool_t::Instance().SpareBytes(); }

bool CheckedImageBytes(long long width, long long height, std::size_t& bytes) {
  bytes = 0;
  if (width < 0 || height < 0) return false;
  unsigned long long product = 0;
  if (__builtin_mul_overflow(static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height), &product)) {
    return false;
  }
  if (__builtin_mul_overflow(product, 4ull, &product)) return false;
  if (product > kMaxImageBytes) return false;
  bytes = static_cast<std::size_t>(product);
  return true;
}

DibSection_t::DibSection_t(int width, int height)
    : m_width(width), m_height(height), m_pixels(AllocatePixels(width, height)) {}

DibSection_t::DibSection_t(const std::wstring& path) {
  auto image = LoadImageFile(path);
  if (!image) throw RenderFailed_t(__FILE__, __LINE__);
  *this = std::move(*image);
}

DibSection_t::DibSection_t(const DibSection_t& other)
    : glo::RefCounter_t(), m_width(other.m_width), m_height(other.m_height) {
  if (other.m_pixels) {
    m_pixels = AllocatePixels(m_width, m_height);
    std::memcpy(m_pixels.get(), other.m_pixels.get(), std::size_t(GetPixelCount()) * 4);
  }
}

DibSection_t& DibSection_t::operator=(const DibSection_t& other) {
  if (this != &other) {
    DibSection_t copy(other);
    *this = std::move(copy);
  }
  return *this;
}

DibSection_t::DibSection_t(DibSection_t&& other) noexcept
    : glo::RefCounter_t(), m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels)) {
  other.m_width = other.m_height = 0;
}

DibSection_t& DibSection_t::operator=(DibSection_t&& other) noexcept {
  if (this != &other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = std::move(other.m_pixels);
    other.m_width = other.m_height = 0;
  }
  return *this;
}

DibSection_t::~DibSection_t() noexcept = default;

DibSection_t DibSection_t::Adopt(int width, int height, std::unique_ptr<std::uint32_t[]> pixels) {
  std::size_t bytes = 0;
  glo::Assert(pixels != nullptr && CheckedImageBytes(width, height, bytes), __FILE__, __LINE__);
  DibSection_t dib;
  dib.m_width = width;
  dib.m_height = height;
  dib.m_pixels = Pixels_t(pixels.release(), PixelBufferDeleter_t{});
  return dib;
}

std::uint32_t DibSection_t::GetPixel(int x, int y) const {
  glo::Assert(m_pixels && x >= 0 && y >= 0 && x < m_width && y < m_height, __FILE__, __LINE__);
  return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

void DibSection_t::SetPixel(int x, int y, std::uint32_t value) {
  glo::Assert(m_pixels && x >= 0 && y >= 0 && x < m_width && y < m_height, __FILE__, __LINE__);
  m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = value;
}

void DibSection_t::Fill(std::uint32_t value) {
  glo::Assert(m_pixels != nullptr, __FILE__, __LINE__);
  std::fill_n(m_pixels.get(), GetPixelCount(), value);
}

void DibSection_t::ReplaceColour(std::uint32_t from, std::uint32_t to) {
  glo::Assert(m_pixels != nullptr, __FILE__, __LINE__);
  std::replace(m_pixels.get(), m_pixels.get() + GetPixelCount(), from, to);
}

void DibSection_t::CopyRect(int destX, int destY, int width, int height,
                            const DibSection_t& source, int sourceX, int sourceY) {
  glo::Assert(m_pixels && source.m_pixels, __FILE__, __LINE__);
  // Whole blocks inside both images: a block that ran off the right edge would
  // otherwise wrap into the next row and copy the wrong pixels.
  auto inside = [](long long x, long long y, long long w, long long h, const DibSection_t& d) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= d.m_width && y + h <= d.m_height;
  };
  glo::Assert(inside(destX, destY, width, height, *this), __FILE__, __LINE__);
  glo::Assert(inside(sourceX, sourceY, width, height, source), __FILE__, __LINE__);
  if (width == 0) return;
  if (&source == this && sourceY < destY) {
    for (int row = height - 1; row >= 0; --row) {
      std::memmove(GetRow(destY + row) + destX, source.GetRow(sourceY + row) + sourceX,
                   std::size_t(width) * 4);
    }
  } else {
    for (int row = 0; row < height; ++row) {
      std::memmove(GetRow(destY + row) + destX, source.GetRow(sourceY + row) + sourceX,
                   std::size_t(width) * 4);
    }
  }
}

void InvertAlpha(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] ^= 0xFF000000u;
}

}  // namespace gdi
