// The cost of a unit's picture definition: a read at the largest picture
// with nothing but the closing block, a read of a definition far past it
// (refused), and the conversion of the largest picture when all its data
// came. Each reports the peak of heap bytes held during the run above
// what was held before it (peak_heap_mb).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bio/BIO_Channel.h"
#include "bio/BIO_Exception.h"
#include "bio/BIO_Gfx.h"
#include "devsim/DevSimPictures.h"
#include "devsim/DevSimProfile.h"
#include "iou/tests/IOU_UsbRig.h"

namespace {

std::atomic<std::int64_t> g_held{0};
std::atomic<std::int64_t> g_peak{0};

void* Take(std::size_t size) {
  // The size rides in front of the block so that delete can count it back.
  void* block = std::malloc(size + 16);
  if (!block) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::int64_t held = g_held += static_cast<std::int64_t>(size);
  for (std::int64_t peak = g_peak; held > peak && !g_peak.compare_exchange_weak(peak, held);) {
  }
  return static_cast<char*>(block) + 16;
}

void Give(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - 16;
  g_held -= static_cast<std::int64_t>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

struct Counter_t : thr::Progress_t {
  Counter_t() : thr::Progress_t(1u << 30) {}
};

void ReadThroughUnit(benchmark::State& state, std::uint8_t bits, std::int16_t rows, std::int16_t pixels,
                     std::uint16_t bytesPerRow) {
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    devsim::Profile profile = devsim::PictureUnitProfile();
    profile.pictures[2].definition = devsim::EncodePictureDef(bits, 0, rows, pixels, bytesPerRow);
    profile.pictures[2].palette.assign(bits <= 8 ? std::size_t{4} << bits : 12, '\0');
    profile.pictures[2].pixels.clear();
    ioutest::UsbRig_t rig(profile);
    bio::Channel_t channel(rig.Open());
    const bio::ImageInfo_t image = channel.GetImageList()[2];
    std::vector<std::uint8_t> information, bitmap;
    Counter_t progress;
    const std::int64_t before = g_held;
    g_peak = before;
    state.ResumeTiming();
    try {
      channel.ReadImage(image, information, bitmap, progress);
    } catch (const bio::UnsupportedImage_t&) {
    }
    state.PauseTiming();
    peakMb = std::max(peakMb, static_cast<double>(g_peak - before) / (1 << 20));
    state.ResumeTiming();
  }
  state.counters["peak_heap_mb"] = peakMb;
}

void BM_ReadLargestPictureClosingBlockOnly(benchmark::State& state) {
  ReadThroughUnit(state, 32, bio::kMaxPictureSide, bio::kMaxPictureSide, bio::kMaxPictureSide * 4);
}
BENCHMARK(BM_ReadLargestPictureClosingBlockOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDefinitionFarPastTheLargest(benchmark::State& state) { ReadThroughUnit(state, 16, 32767, 32767, 65534); }
BENCHMARK(BM_ReadDefinitionFarPastTheLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

// All 16 MB of a 32-bit picture at the largest size sent and converted.
void BM_ConvertLargestFullPicture(benchmark::State& state) {
  bio::D908ImgDef_t definition;
  definition.bitsPerPixel = static_cast<std::uint8_t>(state.range(0));
  definition.rows = bio::kMaxPictureSide;
  definition.pixelsPerRow = bio::kMaxPictureSide;
  definition.bytesPerRow = static_cast<std::uint16_t>(bio::kMaxPictureSide * definition.bitsPerPixel / 8);
  std::vector<std::uint8_t> unit(std::size_t{definition.bytesPerRow} * bio::kMaxPictureSide);
  for (std::size_t n = 0; n < unit.size(); ++n) unit[n] = static_cast<std::uint8_t>(n * 131);
  std::vector<std::uint32_t> palette(definition.bitsPerPixel <= 8 ? std::size_t{1} << definition.bitsPerPixel : 3);
  if (definition.bitsPerPixel > 8) palette = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  double peakMb = 0;
  for (auto _ : state) {
    const std::int64_t before = g_held;
    g_peak = before;
    bio::BitmapInfoHeader_t header;
    std::uint32_t size = 0, table = 0;
    bio_GetBitmapHeader(definition, &header, &size, &table);
    std::vector<std::uint8_t> bits(size), colours(table);
    bio_ImageToBitmap(definition, unit, palette, header, bits, colours);
    benchmark::DoNotOptimize(bits.data());
    peakMb = std::max(peakMb, static_cast<double>(g_peak - before) / (1 << 20));
  }
  state.counters["peak_heap_mb"] = peakMb;
}
BENCHMARK(BM_ConvertLargestFullPicture)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

