/*
 * Checks how a thumbnail comes from a picture file or from stored bytes, scaled down to fit 128 x
 * 128, and how a waypoint takes one from its links. The helpers save a small PNG in a temporary
 * folder and pass thumbnails through an in-memory stream under a chosen format version. Targets of
 * a read often hold a picture beforehand, which shows whether the read cleared it or left it
 * alone.
 */
#include "vdb/records/VDB_Thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_Error.h"

#include <sys/stat.h>

#include "GDI_ImageFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::wstring MakeThumbnailPicture(const char* folder, const char* name, int width, int height) {
  const auto path = vdtest::MakeTempDir(folder) / name;
  gdi::DibSection_t image(width, height);
  // One flat colour, so a pixel of the scaled or stored picture can be compared without regard to
  // its place.
  image.Fill(0xFF3366CC);
  gdi::SaveImageFile(image, path.wstring(), gdi::ContainerFormat_t::kPng);
  return path.wstring();
}

Bytes ThumbWrite(const vdb::Thumbnail_t& thumbnail, std::uint16_t version) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, 102);
  thumbnail.Write(out);
  return stream.GetData();
}

bool ThumbRead(const Bytes& bytes, std::uint16_t version, vdb::Thumbnail_t& target) {
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, 102);
  target.Read(in);
  // A read counts only if it ended in a good state and used up the bytes; a record read short
  // would otherwise pass unnoticed.
  return stream.good() && stream.Remaining() == 0;
}

TEST(Thumbnail, PicturesAreScaledToFit128) {
  struct Case {
    int width, height, thumbWidth, thumbHeight;
  } cases[] = {{1000, 500, 128, 64}, {100, 60, 100, 60}, {300, 600, 64, 128}};
  // The longer side goes to 128 and the other follows: 1000 x 500 shrinks by 7.8125 to 128 x 64. A
  // picture already within the square, such as 100 x 60, is not enlarged.
  for (const Case& c : cases) {
    const vdb::Thumbnail_t thumbnail(MakeThumbnailPicture("thumb", "p.png", c.width, c.height));
    ASSERT_TRUE(thumbnail.HasImage());
    EXPECT_EQ(thumbnail.GetImage().GetWidth(), c.thumbWidth) << c.width << "x" << c.height;
    EXPECT_EQ(thumbnail.GetImage().GetHeight(), c.thumbHeight) << c.width << "x" << c.height;
  }
  // An empty path means no picture and throws nothing, unlike a path that names a missing file.
  EXPECT_FALSE(vdb::Thumbnail_t(L"").HasImage());
  EXPECT_THROW(vdb::Thumbnail_t().GetImage(), glo::Assert_t);
}

TEST(Thumbnail, NoPictureCostsOneByteAndThePathComesWith114) {
  EXPECT_EQ(ThumbWrite(vdb::Thumbnail_t(), 112), Bytes{0});
  // Under 111 even an empty thumbnail is refused on writing, so a caller has to look at the
  // version first.
  EXPECT_THROW(ThumbWrite(vdb::Thumbnail_t(), 111), glo::Assert_t);

  const std::wstring path = MakeThumbnailPicture("thumb2", "photo.png", 40, 20);
  const vdb::Thumbnail_t thumbnail(path);
  for (std::uint16_t version : {112, 113, 114, 125}) {
    vdb::Thumbnail_t back;
    ASSERT_TRUE(ThumbRead(ThumbWrite(thumbnail, version), version, back)) << version;
    ASSERT_TRUE(back.HasImage());
    EXPECT_EQ(back.GetImage().GetWidth(), 40);
    EXPECT_EQ(back.GetImage().GetPixel(3, 3), thumbnail.GetImage().GetPixel(3, 3));
    EXPECT_EQ(back.GetPath(), version >= 114 ? path : L"") << version;
  }
}

TEST(Thumbnail, APictureThatDoesNotDecodeIsNoPicture) {
  // Flag, a 4-byte length of 4 and four bytes that are no image.
  const Bytes bytes{1, 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
  // Starts with a picture, so the test sees that undecodable bytes clear the target while the
  // stream stays good.
  vdb::Thumbnail_t back(MakeThumbnailPicture("thumb3", "p.png", 10, 10));
  ASSERT_TRUE(ThumbRead(bytes, 113, back));
  EXPECT_FALSE(back.HasImage());
}

TEST(Thumbnail, ALengthBeyondTheBytesLeftFailsAndKeepsTheTarget) {
  const Bytes bytes{1, 0xE8, 0x03, 0, 0, 'a', 'b'};  // 1000 bytes announced, 2 there
  vdb::Thumbnail_t kept(MakeThumbnailPicture("thumb4", "p.png", 10, 10));
  EXPECT_FALSE(ThumbRead(bytes, 113, kept));
  // A failed stream, in contrast to a picture that merely does not decode, leaves the old picture
  // in place.
  EXPECT_TRUE(kept.HasImage());
}

TEST(Thumbnail, CopiesShareThePicture) {
  vdb::Waypoint_t first;
  first.thumbnail = vdb::Thumbnail_t(MakeThumbnailPicture("thumb5", "p.png", 10, 10));
  auto copy = std::make_unique<vdb::Waypoint_t>(first);
  // Drops the first owner; the copy's picture must live on without it.
  first = vdb::Waypoint_t();
  EXPECT_TRUE(copy->thumbnail.HasImage());
  EXPECT_EQ(copy->thumbnail.GetImage().GetWidth(), 10);
}

TEST(Thumbnail, TheFirstPictureLinkGivesTheThumbnail) {
  const std::wstring picture = MakeThumbnailPicture("thumb6", "photo.PNG", 256, 128);
  vdb::Waypoint_t w;
  // The web address comes first but is passed over for the local file, whose upper-case extension
  // still qualifies.
  const std::vector<std::wstring> links{L"http://example.com/a.jpg", picture};
  w.SetLinksAndThumbnail(links);
  ASSERT_TRUE(w.thumbnail.HasImage());
  EXPECT_EQ(w.thumbnail.GetPath(), picture);
  EXPECT_EQ(w.thumbnail.GetImage().GetWidth(), 128);
  // The same link again keeps the picture it has.
  const auto image = w.thumbnail.GetSharedImage();
  w.SetLinksAndThumbnail(links);
  // The same shared image, not merely an equal one: an unchanged link must not replace the
  // picture.
  EXPECT_EQ(w.thumbnail.GetSharedImage(), image);
  // SetLinks leaves the thumbnail alone.
  w.SetLinks({});
  EXPECT_TRUE(w.thumbnail.HasImage());
  // No qualifying link: no thumbnail.
  w.SetLinksAndThumbnail({L"notes.txt"});
  EXPECT_FALSE(w.thumbnail.HasImage());
  EXPECT_EQ(w.thumbnail.GetPath(), L"");
}

TEST(Thumbnail, ALinkedFileThatDoesNotDecodeGivesNoThumbnail) {
  const auto path = vdtest::MakeTempDir("thumb7") / "broken.jpg";
  std::ofstream(path) << "not a picture";
  vdb::Waypoint_t w;
  w.thumbnail = vdb::Thumbnail_t(MakeThumbnailPicture("thumb8", "p.png", 10, 10));
  // The constructor throws for a file that is no picture; here the failure stays inside, the old
  // thumbnail goes and the link itself is kept.
  w.SetLinksAndThumbnail({path.wstring()});
  EXPECT_FALSE(w.thumbnail.HasImage());
  EXPECT_EQ(w.links.size(), 1u);
}

}  // namespace

namespace {

TEST(Thumbnail, ALinkToSomethingThatIsNoPictureFailsNamingIt) {
  const auto dir = vdtest::MakeTempDir("thumbspecial");
  const auto fifo = dir / "pipe.png";
  // A plain open of a pipe for reading waits for a writer, and none comes here, so the pipe has to
  // be recognised without such an open or the test hangs.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  vdtest::WriteFileBytes(dir / "text.png", "no picture");
  struct Case_t {
    std::wstring path;
    unsigned code;
  } cases[] = {{fifo.wstring(), win::kErrorAccessDenied},
               {dir.wstring(), win::kErrorAccessDenied},
               {(dir / "text.png").wstring(), win::kErrorInvalidData},
               {(dir / "missing.png").wstring(), win::kErrorFileNotFound}};
  for (const Case_t& c : cases) {
    try {
      vdb::Thumbnail_t thumbnail(c.path);
      ADD_FAILURE() << std::filesystem::path(c.path);
    } catch (const win::FileError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code) << std::filesystem::path(c.path);
      EXPECT_EQ(e.GetPath(), c.path);
    }
  }
}

}  // namespace

namespace {

TEST(Thumbnail, SixteenHugeStoredPicturesAreDroppedUndecodedAndTheStreamGoesOn) {
  // As a clipboard entry of sixteen waypoints could carry them: each picture
  // declares 8192 x 8192 and would decode to 256 MB; each is dropped from
  // its header, and what follows it is read.
  // A real PNG of 8192 x 8192 grey pixels (256 MB decoded), a megabyte stored.
  const Bytes png = gditest::LargeGreyPng(8192, 8192);
  ASSERT_LT(png.size(), 2u << 20);
  Bytes bytes;
  for (int i = 0; i < 16; ++i) {
    bytes.push_back(1);
    // The length goes in as four bytes, low byte first, at shifts 0, 8, 16 and 24.
    for (int s = 0; s < 32; s += 8) bytes.push_back(std::uint8_t(png.size() >> s));
    bytes.insert(bytes.end(), png.begin(), png.end());
  }
  bytes.push_back(0);  // a seventeenth waypoint without picture
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), 113, 102);
  for (int i = 0; i < 17; ++i) {
    vdb::Thumbnail_t thumbnail(MakeThumbnailPicture("thumbhuge", "p.png", 2, 2));
    thumbnail.Read(in);
    EXPECT_FALSE(thumbnail.HasImage()) << i;
    // Each record depends on the one before: a picture not skipped to its last byte would put the
    // next flag in the wrong place.
    EXPECT_TRUE(stream.good()) << i;
  }
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST(Thumbnail, AStoredPictureLargerThanAThumbnailIsScaledToOne) {
  gdi::DibSection_t picture(600, 300);
  picture.Fill(0xFF3366CC);
  bin::stringstream out;
  out << std::uint8_t{1};
  // The flag is written by hand; WriteImage has to supply the rest of the record as the reader
  // expects it, length and picture.
  gdi::WriteImage(out, picture, gdi::ContainerFormat_t::kPng, true);
  vdb::Thumbnail_t back;
  ASSERT_TRUE(ThumbRead(out.GetData(), 113, back));
  ASSERT_TRUE(back.HasImage());
  EXPECT_EQ(back.GetImage().GetWidth(), 128);
  EXPECT_EQ(back.GetImage().GetHeight(), 64);
}

}  // namespace
