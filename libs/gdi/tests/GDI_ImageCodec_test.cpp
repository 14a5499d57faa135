/*
 * Encodes, decodes, loads and saves pictures in memory, in files, in streams and in resources,
 * with the weight on input that is damaged, cut short or declares absurd sizes. Pictures come from
 * a repeatable generator or from fixture builders, are turned into bytes and read back, then
 * compared exactly for lossless formats and within a tolerance for JPEG. The tests also pin down
 * how each entry point reports failure: DecodeImage and GetImageFileSize throw, LoadImageFile
 * returns nothing, and ReadImage returns nothing and sets the stream's fail state only when the
 * bytes run out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "GDI_ImageFixtures.h"
#include "bin/BIN_stringstream.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"

namespace {

using namespace gdi;
using gditest::Bytes;

// Puts the bytes into a temporary folder and returns the path in the wide form the loaders take.
// Several tests pass names without an extension, such as "huge" or "t", so loading has to go by
// the content.
std::wstring WritePath(const std::string& name, const Bytes& bytes) {
  const auto path = vdtest::MakeTempDir("img") / name;
  vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  return glo::FromUtf8(path.string());
}

// Every pixel different, alpha included.
DibSection_t Varied(int w, int h) {
  DibSection_t d(w, h);
  // A fixed start value makes the picture depend on its size alone: Varied(3, 3) called twice
  // gives the same pixels, which the resource test uses. The unsigned arithmetic below wraps
  // around by design.
  std::uint32_t v = 0x12345678u;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      v = v * 1664525u + 1013904223u;
      d.SetPixel(x, y, v);
    }
  }
  return d;
}

bool SamePixels(const DibSection_t& a, const DibSection_t& b) {
  // The sizes come first, because the loop reads b at the coordinates of a.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// Compares the four channels one by one, since JPEG does not keep exact values. With a tolerance
// of 24, 0xE7 passes for 0xFF and 0xE6 does not.
bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
  }
  return true;
}

TEST(ImageCodec, PngRoundTripIsLossless) {
  const DibSection_t original = Varied(17, 9);
  const auto bytes = EncodeImage(original, ContainerFormat_t::kPng);
  const auto decoded = DecodeImage(bytes.data(), bytes.size());
  ASSERT_TRUE(decoded.image);
  // The format tells that the source had an alpha channel, so the comparison below covers alpha as
  // well as colour.
  EXPECT_EQ(decoded.format, SourceFormat_t::kBgra32);
  EXPECT_TRUE(SamePixels(*decoded.image, original));

  const auto dir = vdtest::MakeTempDir("png");
  const std::wstring path = glo::FromUtf8((dir / "round.png").string());
  SaveImageFile(original, path, ContainerFormat_t::kPng);
  auto loaded = LoadImageFile(path);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(SamePixels(*loaded, original));
  EXPECT_EQ(GetImageFileSize(path), Size_t(17, 9));
  // Only the target is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(ImageCodec, LengthPrefixedImagesFollowEachOtherInAStream) {
  const DibSection_t a = Varied(3, 2), b = Varied(5, 4);
  bin::stringstream stream;
  WriteImage(stream, a, ContainerFormat_t::kPng, true);
  ASSERT_TRUE(stream.good());
  const auto& data = stream.GetData();
  // Has to be taken before the second image is written. The 4 bytes are the length prefix, which
  // is little-endian and does not count itself.
  const std::size_t firstLength = data.size() - 4;
  EXPECT_EQ(data[0] | (data[1] << 8) | (data[2] << 16) | (data[3] << 24), int(firstLength));
  WriteImage(stream, b, ContainerFormat_t::kPng, true);

  auto first = ReadImage(stream);
  auto second = ReadImage(stream);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(stream.good());
  // Both images are read to the last byte, so the second one was found exactly where the first
  // ended.
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_TRUE(SamePixels(*first, a));
  EXPECT_TRUE(SamePixels(*second, b));

  // Without the length, only the encoded image is written.
  bin::stringstream bare;
  WriteImage(bare, a, ContainerFormat_t::kPng, false);
  EXPECT_EQ(bare.GetSize(), firstLength);
  // An empty image cannot be encoded: nothing is written and the stream fails.
  WriteImage(bare, DibSection_t(), ContainerFormat_t::kPng, true);
  EXPECT_TRUE(bare.fail());
  // The refused image has not left even a length prefix behind.
  EXPECT_EQ(bare.GetSize(), firstLength);
}

// A stream that cannot tell how much it holds (like a pipe).
class UncountedStream_t : public bin::stringstream {
 public:
  using bin::stringstream::stringstream;
  // With -1 for an unknown amount, ReadImage cannot compare the length with what is left and has
  // to notice the shortage while reading.
  std::int64_t Remaining() override { return -1; }
};

TEST(ImageCodec, ReadImageRefusesLengthsBeyondTheRemainingBytes) {
  bin::stringstream one;
  WriteImage(one, Varied(2, 2), ContainerFormat_t::kPng, true);
  const auto& whole = one.GetData();
  // Three ways to run short: only two of the four length bytes, a length of 0xFFFFFFFF with three
  // bytes behind it, and a real image without its last byte.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"short prefix", {0x10, 0x00}},
      {"length of 4 GiB - 1", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
      {"one byte missing", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1)},
  };
  for (const auto& c : cases) {
    bin::stringstream counted(c.bytes);
    EXPECT_FALSE(ReadImage(counted)) << c.name;
    EXPECT_TRUE(counted.fail()) << c.name;
    UncountedStream_t uncounted(c.bytes);
    EXPECT_FALSE(ReadImage(uncounted)) << c.name;
    EXPECT_TRUE(uncounted.fail()) << c.name;
  }
  // A stream that has already failed is not read at all.
  bin::stringstream failed(whole);
  failed.setstate(bin::ios::failbit);
  EXPECT_FALSE(ReadImage(failed));
  EXPECT_EQ(failed.TellRead(), 0);
}

TEST(ImageCodec, UndecodableBytesAreConsumedAndGiveNoImage) {
  // A length of 3, three bytes that are no image, and a 9 that belongs to whatever comes next.
  // Reading must stop at 4 + 3 = 7. The length was honoured, so the stream stays good, unlike one
  // that ends too early.
  bin::stringstream stream({3, 0, 0, 0, 'a', 'b', 'c', 9});
  EXPECT_FALSE(ReadImage(stream));
  EXPECT_TRUE(stream.good());
  EXPECT_EQ(stream.TellRead(), 7);
}

TEST(ImageCodec, HugeDeclaredSizesAreRefusedBeforeAllocation) {
  // At four bytes a pixel, 100000 x 100000 would need 40 GB and 60000 x 60000 would need 14.4 GB.
  // The sizes near 2^31 also overflow 32-bit arithmetic on the row length. A negative BMP height
  // means rows stored from the top down, so its magnitude has to be limited too.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"PNG 100000 x 100000", gditest::PngHeaderOnly(100000, 100000)},
      {"PNG 2^31 - 1 wide", gditest::PngHeaderOnly(0x7FFFFFFF, 1)},
      {"BMP 60000 x 60000", gditest::BmpHeaderOnly(60000, 60000)},
      {"BMP 2^31 - 1 x -2^31 + 1", gditest::BmpHeaderOnly(0x7FFFFFFF, -0x7FFFFFFF)},
  };
  for (const auto& c : cases) {
    try {
      DecodeImage(c.bytes.data(), c.bytes.size());
      ADD_FAILURE() << c.name;
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorNotEnoughMemory) << c.name;
    }
    // The same refusal through a file gives no image instead of an exception.
    EXPECT_FALSE(LoadImageFile(WritePath("huge", c.bytes))) << c.name;
  }
  // A JPEG whose frame header declares 65000 x 65000.
  Bytes jpeg = gditest::MakeJpeg(Varied(8, 8));
  // Looks for the baseline frame header, FF C0. After the marker come two length bytes and one
  // precision byte, then height and width with the high byte first: 0xFDE8 is 65000.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = 0xFD, jpeg[i + 6] = 0xE8, jpeg[i + 7] = 0xFD, jpeg[i + 8] = 0xE8;
      break;
    }
  }
  EXPECT_THROW(DecodeImage(jpeg.data(), jpeg.size()), win::Error_t);
}

TEST(ImageCodec, DamagedAndUnknownDataIsAnError) {
  const DibSection_t image = Varied(6, 6);
  const auto png = EncodeImage(image, ContainerFormat_t::kPng);
  const Bytes bmp = gditest::MakeBmp24(image);
  const Bytes jpeg = gditest::MakeJpeg(image);
  // The bitmap's rows are 6 * 3 = 18 bytes, padded to 20, so removing 20 bytes takes away exactly
  // one row while the headers stay intact.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"PNG cut in half", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2))},
      {"BMP without its last row", Bytes(bmp.begin(), bmp.end() - 20)},
      {"JPEG header only", Bytes(jpeg.begin(), jpeg.begin() + 20)},
  };
  for (const auto& c : cases) {
    // The empty case passes size 0 with a pointer that may be null, and has to end in the same
    // exception as the others.
    EXPECT_THROW(DecodeImage(c.bytes.data(), c.bytes.size()), win::Error_t) << c.name;
  }
}

// A 16 x 8 picture of four flat quadrants: red, green / blue, white.
DibSection_t Quadrants() {
  DibSection_t d(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      d.SetPixel(x, y, y < 4 ? (x < 8 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu));
  return d;
}

TEST(ImageCodec, ExifRotatedJpegLoadsUpright) {
  constexpr std::uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;
  // The stored picture is    R G    ; each orientation says how it was
  //                          B W
  // stored; loading undoes it. Corners of the loaded image, clockwise from
  // the top-left.
  struct Case {
    int orientation;
    int width, height;
    std::uint32_t topLeft, topRight, bottomRight, bottomLeft;
  } cases[] = {
      {1, 16, 8, R, G, W, B}, {2, 16, 8, G, R, B, W}, {3, 16, 8, W, B, R, G},
      {4, 16, 8, B, W, G, R}, {5, 8, 16, R, B, W, G}, {6, 8, 16, B, R, G, W},
      {7, 8, 16, W, G, R, B}, {8, 8, 16, G, W, B, R},
  };
  const Bytes plain = gditest::MakeJpeg(Quadrants());
  for (const auto& c : cases) {
    // Exif data may be stored in either byte order, and the orientation has to be read correctly
    // from both.
    for (bool bigEndian : {false, true}) {
      const Bytes jpeg = gditest::WithExifOrientation(plain, c.orientation, bigEndian);
      const std::wstring path = WritePath("photo.jpg", jpeg);
      auto image = LoadImageFile(path);
      ASSERT_TRUE(image) << c.orientation;
      ASSERT_EQ(image->GetWidth(), c.width) << c.orientation;
      ASSERT_EQ(image->GetHeight(), c.height) << c.orientation;
      // The size query must take the orientation into account as well, or callers would lay out a
      // turned photo with its sides swapped.
      EXPECT_EQ(GetImageFileSize(path), Size_t(float(c.width), float(c.height))) << c.orientation;
      // Samples lie one pixel in from the edges: for a width of 16 that is column 14, with 15 the
      // last. This keeps them well inside the flat quadrants, away from the borders where JPEG
      // mixes colours.
      const int r = c.width - 2, b = c.height - 2;
      EXPECT_TRUE(Near(image->GetPixel(1, 1), c.topLeft, 24)) << c.orientation;
      EXPECT_TRUE(Near(image->GetPixel(r, 1), c.topRight, 24)) << c.orientation;
      EXPECT_TRUE(Near(image->GetPixel(r, b), c.bottomRight, 24)) << c.orientation;
      EXPECT_TRUE(Near(image->GetPixel(1, b), c.bottomLeft, 24)) << c.orientation;
    }
  }
}

TEST(ImageCodec, ExifReaderStaysInsideTheSegment) {
  Bytes jpeg = gditest::WithExifOrientation(gditest::MakeJpeg(Quadrants()), 6);
  // The APP1 payload starts after FF D8, FF E1 and the two length bytes.
  const std::size_t length = (jpeg[4] << 8) | jpeg[5];
  // The segment length is stored high byte first and counts its own two bytes, hence the 2 taken
  // off.
  const Bytes payload(jpeg.begin() + 6, jpeg.begin() + 6 + std::ptrdiff_t(length - 2));
  EXPECT_EQ(ReadExifOrientation(payload.data(), payload.size()), 6);
  // Every shorter payload either still holds the tag whole or yields 0.
  for (std::size_t n = 0; n < payload.size(); ++n) {
    // A copy of exactly n bytes, so a read beyond the cut leaves the buffer instead of landing on
    // the rest of the payload.
    const Bytes cut(payload.begin(), payload.begin() + std::ptrdiff_t(n));
    const int o = ReadExifOrientation(cut.data(), cut.size());
    EXPECT_TRUE(o == 0 || o == 6) << n;
  }
  // An IFD offset pointing past the end, and an entry count beyond the data.
  Bytes farIfd = payload;
  // The first 6 bytes are the Exif signature. Offsets count from the TIFF header behind it, whose
  // bytes 4 to 7 hold the position of the first directory.
  farIfd[6 + 4] = 0xF0;
  EXPECT_EQ(ReadExifOrientation(farIfd.data(), farIfd.size()), 0);
  Bytes manyEntries = payload;
  // The directory starts at offset 8 with its entry count, now 65535. The reader must neither
  // trust that count nor give up because of it: the orientation entry is still there and is still
  // found.
  manyEntries[6 + 8] = 0xFF, manyEntries[6 + 9] = 0xFF;
  manyEntries[6 + 10] = 0;  // the first entry is no longer the Make tag
  EXPECT_EQ(ReadExifOrientation(manyEntries.data(), manyEntries.size()), 6);
}

TEST(ImageCodec, HeaderlessJpegGetsItsStartMarkerBack) {
  const Bytes jpeg = gditest::MakeJpeg(Quadrants());
  // Drops the two bytes FF D8, with which each JPEG file starts.
  const std::wstring path = WritePath("cut.jpg", Bytes(jpeg.begin() + 2, jpeg.end()));
  auto image = LoadHeaderlessJpeg(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 16);
  EXPECT_TRUE(Near(image->GetPixel(1, 1), 0xFFFF0000u, 24));
  const std::wstring missing = glo::FromUtf8((vdtest::MakeTempDir("no") / "none.jpg").string());
  try {
    // A file that cannot be opened throws and names its path, while one that opens but holds no
    // picture, as at the end of this test, only gives no image.
    LoadHeaderlessJpeg(missing);
    FAIL();
  } catch (const BadImageStream_t& e) {
    EXPECT_EQ(e.GetPath(), missing);
  }
  EXPECT_FALSE(LoadHeaderlessJpeg(WritePath("junk", {1, 2, 3})));
}

TEST(ImageCodec, SourcesWithoutAlphaTurnMagentaTransparent) {
  // The near magenta has green 2 and counts as transparent. The case with green 3 in the table
  // below stays as it is, so the two mark the limit from both sides.
  constexpr std::uint32_t kMagenta = 0xFFFF00FFu, kNearMagenta = 0xFFE402A0u, kTeal = 0xFF008080u;
  DibSection_t picture(2, 1);
  picture.SetPixel(0, 0, kMagenta);
  picture.SetPixel(1, 0, kTeal);
  // The field first is the expected value of the left pixel: 0 where magenta became transparent,
  // otherwise the colour unchanged. In the 565 case 0xF81F is full red and blue without green,
  // that is magenta. The PNG has an alpha channel of its own, so its opaque magenta is a real
  // colour.
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t first;
  } cases[] = {
      {"24-bit bitmap", gditest::MakeBmp24(picture), 0},
      {"16-bit 565 bitmap", gditest::MakeBmp565(2, 1, {0xF81F, 0x0410}), 0},
      {"8-bit bitmap, near magenta", gditest::MakeBmp8(2, 1, {kNearMagenta, kTeal}, {0, 1}), 0},
      {"8-bit bitmap, green 3 is kept", gditest::MakeBmp8(2, 1, {0xFFE403A0u, kTeal}, {0, 1}), 0xFFE403A0u},
      {"32-bit PNG keeps its alpha", EncodeImage(picture, ContainerFormat_t::kPng), kMagenta},
  };
  for (const auto& c : cases) {
    auto image = LoadImageFileWithTransparency(WritePath("t", c.bytes));
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->GetPixel(0, 0), c.first) << c.name;
    // The teal neighbour must stay opaque, so the rule does not reach beyond magenta.
    EXPECT_EQ(image->GetPixel(1, 0) & 0xFF000000u, 0xFF000000u) << c.name;
    // Plain loading keeps magenta.
    auto plain = LoadImageFile(WritePath("p", c.bytes));
    EXPECT_NE(plain->GetPixel(0, 0), 0u) << c.name;
  }
}

TEST(ImageCodec, ScaledLoadingFitsTheBoxKeepingTheAspectRatio) {
  // The tighter side decides the scale: 200 x 150 into 50 x 10 is bound by the height, and 200 *
  // 10 / 150 gives 13. Pictures that already fit, such as 40 x 30, are not enlarged. For 300 x 2
  // the height would come to 0.33 and is kept at 1, so no side vanishes.
  struct Case {
    int w, h, boxW, boxH, wantW, wantH;
  } cases[] = {
      {200, 100, 50, 50, 50, 25}, {100, 200, 50, 50, 25, 50}, {100, 100, 50, 50, 50, 50},
      {40, 30, 50, 50, 40, 30},   {200, 150, 50, 10, 13, 10}, {300, 2, 50, 50, 50, 1},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    FitToBox(c.w, c.h, c.boxW, c.boxH, w, h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
  }
  DibSection_t wide(200, 100);
  wide.Fill(0xFF2040C0u);
  auto scaled = LoadImageFileScaled(WritePath("wide.png", EncodeImage(wide, ContainerFormat_t::kPng)), 50, 50);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->GetWidth(), 50);
  EXPECT_EQ(scaled->GetHeight(), 25);
  EXPECT_EQ(scaled->GetPixel(25, 12), 0xFF2040C0u);
  // In a flat picture the corner has to keep its colour too: scaling must not blend in anything
  // from beyond the edge.
  EXPECT_EQ(scaled->GetPixel(0, 0), 0xFF2040C0u);
}

TEST(ImageCodec, ResourceImagesLoadByNumberAndAreNamedWhenMissing) {
  // The bytes and the table are static, so they outlive the test whatever the registration keeps
  // of them.
  static const std::vector<std::uint8_t> png = EncodeImage(Varied(3, 3), ContainerFormat_t::kPng);
  static const std::uint8_t junk[] = {1, 2, 3};
  static const win::CustomResourceEntry_t table[] = {
      {64001, L"PNG", png.data(), png.size()},
      {64002, L"PNG", junk, sizeof junk},
  };
  win::RegisterCustomResources(table, 2);
  auto image = LoadResourceImage(64001, L"PNG");
  ASSERT_TRUE(image);
  EXPECT_TRUE(SamePixels(*image, Varied(3, 3)));
  // Undecodable data, a known number under another type, and an unknown number all end in the same
  // exception, whose details name the number and type that were asked for.
  struct Case {
    int id;
    const wchar_t* type;
    const char* detail;
  } cases[] = {
      {64002, L"PNG", "ResourceId: 64002, ResourceType: PNG"},
      {64001, L"XSD", "ResourceId: 64001, ResourceType: XSD"},
      {64003, L"PNG", "ResourceId: 64003, ResourceType: PNG"},
  };
  for (const auto& c : cases) {
    try {
      LoadResourceImage(c.id, c.type);
      ADD_FAILURE() << c.detail;
    } catch (const ImageLoadFailed_t& e) {
      EXPECT_EQ(e.GetDetails(), c.detail);
    }
  }
}

TEST(ImageCodec, ImageFileConstructorNeedsAPicture) {
  const DibSection_t picture = Varied(4, 4);
  const DibSection_t loaded(WritePath("c.png", EncodeImage(picture, ContainerFormat_t::kPng)));
  EXPECT_TRUE(SamePixels(loaded, picture));
  // A constructor has no way to return nothing, so an unreadable picture becomes an exception
  // here, unlike with LoadImageFile.
  EXPECT_THROW(DibSection_t(WritePath("bad.png", {1, 2})), RenderFailed_t);
}

}  // namespace

namespace {

TEST(ImageCodec, SpecialFilesFailAtOnceNamingTheFile) {
  // A FIFO would block the read forever; a folder or device holds no picture.
  const auto dir = vdtest::MakeTempDir("special");
  const auto fifo = dir / "pipe.png";
  // Nobody opens the other end of this pipe, so a loader that simply opened it for reading would
  // hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::wstring& path : {fifo.wstring(), dir.wstring(), std::wstring(L"/dev/zero")}) {
    SCOPED_TRACE(std::filesystem::path(path));
    // Cleared first, so the code checked below must come from this load and not from an earlier
    // failure.
    win::SetLastError(0);
    EXPECT_FALSE(LoadImageFile(path));
    EXPECT_EQ(win::GetLastError(), win::kErrorAccessDenied);
    try {
      GetImageFileSize(path);
      ADD_FAILURE() << "read";
    } catch (const win::FileError_t& e) {
      // Throwing has room for more than the error code: the message also carries the path.
      EXPECT_EQ(e.GetErrorCode(), win::kErrorAccessDenied);
      EXPECT_NE(e.GetMessage().find(L"Path: " + path), std::wstring::npos);
    }
  }
}

TEST(ImageCodec, AFailedSaveSaysWhyAndWhere) {
  // The folder "no" is not created, so the file cannot be opened for writing.
  const std::wstring path = (vdtest::MakeTempDir("nosave") / "no" / "p.png").wstring();
  try {
    SaveImageFile(DibSection_t(2, 2), path, ContainerFormat_t::kPng);
    FAIL();
  } catch (const glo::FileError_t& e) {
    EXPECT_EQ(e.GetFileName(), path);
    EXPECT_EQ(e.GetMessage(),
              L"Windows Error Code: 2\nThe system cannot find the file specified.\r\nPath: " + path);
  }
}

}  // namespace

namespace {

TEST(ImageCodec, LargeFixturePngIsARealPicture) {
  const Bytes png = gditest::LargeGreyPng(300, 200);
  const auto decoded = DecodeImage(png.data(), png.size());
  ASSERT_TRUE(decoded.image);
  EXPECT_EQ(decoded.image->GetWidth(), 300);
  // The last pixel of the last row, which shows that the fixture's data reaches to the end. The
  // stream test below uses the same builder at 8192 x 8192.
  EXPECT_EQ(decoded.image->GetPixel(299, 199), 0xFF808080u);
}

TEST(ImageCodec, FilesTooShortForTheirPictureAreDamagedBeforeDecoding) {
  // Every 8x8 block costs a JPEG at least a bit, and deflate packs at most
  // 1032 bytes into one: these files cannot hold what they declare. The
  // refusal comes from the headers, before any pixel or coefficient buffer.
  struct Case_t {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"progressive JPEG declaring 8000 x 8000",
       gditest::WithJpegFrameSize(gditest::MakeJpeg(Varied(16, 16), true), 8000, 8000)},
      {"baseline JPEG declaring 8000 x 8000",
       gditest::WithJpegFrameSize(gditest::MakeJpeg(Varied(16, 16)), 8000, 8000)},
      {"PNG declaring 8000 x 8000", gditest::PngHeaderOnly(8000, 8000)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards the argument above: should a fixture grow, the refusal would no longer follow from
    // its length.
    ASSERT_LT(c.bytes.size(), 2000u);
    const std::wstring path = WritePath("short", c.bytes);
    try {
      GetImageFileSize(path);
      ADD_FAILURE() << "size read";
    } catch (const win::Error_t& e) {
      // Invalid data, not lack of memory as with the huge sizes: the declared size itself is
      // acceptable, but the file does not match it.
      EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidData);
    }
    EXPECT_FALSE(LoadImageFile(path));
  }
}

TEST(ImageCodec, ACutJpegIsDamagedNotGreyFilled) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Bytes whole = gditest::MakeJpeg(Varied(64, 64), progressive);
    // The whole file must decode first, so that the failure below can only be due to the cut.
    ASSERT_TRUE(DecodeImage(whole.data(), whole.size()).image);
    const Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 6 / 10));
    try {
      DecodeImage(cut.data(), cut.size());
      ADD_FAILURE() << "decoded";
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidData);
    }
  }
}

TEST(ImageCodec, BoxedPicturesFromStreams) {
  // A stored picture larger than its box is scaled to fit; one declaring a
  // huge size is skipped without decoding and the stream goes on.
  bin::stringstream stream;
  WriteImage(stream, Varied(600, 300), ContainerFormat_t::kPng, true);
  const Bytes huge = gditest::LargeGreyPng(8192, 8192);
  // The picture is already encoded, so the length prefix is written by hand in the layout that
  // WriteImage produces.
  stream << std::uint32_t(huge.size());
  stream.Write(huge.data(), std::uint32_t(huge.size()));
  WriteImage(stream, Varied(20, 10), ContainerFormat_t::kPng, true);
  stream << std::uint8_t{42};
  auto scaled = ReadImage(stream, 128, 128);
  ASSERT_TRUE(scaled);
  // The width decides: 600 shrinks to 128, and 300 * 128 / 600 is 64.
  EXPECT_EQ(scaled->GetWidth(), 128);
  EXPECT_EQ(scaled->GetHeight(), 64);
  EXPECT_FALSE(ReadImage(stream, 128, 128));
  // Skipping the huge picture consumed all its bytes and is not a stream error, so the next
  // picture can still be read.
  EXPECT_TRUE(stream.good());
  auto small = ReadImage(stream, 128, 128);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->GetWidth(), 20);
  std::uint8_t last = 0;
  stream >> last;
  // The byte after the last picture arrives unchanged, so the three reads together took exactly
  // what was written.
  EXPECT_EQ(last, 42);
}

}  // namespace
