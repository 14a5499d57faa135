/*
 * Tests images from the medium up: reading, writing, sizes, full partitions, failing media and
 * damaged bytes. Images come either from bytes laid out by hand, from mapkit, or from a Disk_t
 * writing to a memory medium. Tests that write usually close the disk, copy the medium's bytes and
 * open them as a second disk, so that they check what was stored and not what the first disk
 * remembers. The damage tests change the hand-made image at fixed offsets, so its layout and those
 * offsets have to change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitImage.h"
#include "support/TestEnv.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The medium gets its own copy of the bytes. It is read-only unless told otherwise, and a write to
// it then fails a check.
glo::SmartPtr_t<dsk::Media_t> Medium(const std::string& bytes, bool readOnly = true) {
  return new dsk::MemoryMedia_t(L"test.img", Bytes(bytes.begin(), bytes.end()), readOnly);
}

// One partition "MAP" of three 512-byte blocks (table, directory, data)
// holding "A.TRE" = "hello", laid out by hand.
std::string GoldenImage() {
  // Four sectors: one in front of the partition, then its three blocks at bytes 512, 1024 and
  // 1536. What is not put stays zero.
  std::string g(2048, '\0');
  // Takes ints because values such as 0xFF would be a narrowing error in a list of signed chars.
  auto put = [&g](std::size_t at, std::initializer_list<int> bytes) {
    for (int b : bytes) g[at++] = static_cast<char>(b);
  };
  put(0, {'K', 'V', 'X', 'D', 'I', 'S', 'K', '1', 1, 1, 1, 0, 63, 0, 1, 0, 4, 0, 0, 0});
  put(32, {'M', 'A', 'P'});
  put(48, {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 2, 0});
  put(512, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  put(1024, {3, 3, 'M', 'A', 'P'});
  put(1076, {128, 0, 0, 0, 1, 0});
  put(1088, {1, 5, 'A', '.', 'T', 'R', 'E'});
  put(1140, {5, 0, 0, 0, 2, 0});
  put(1536, {'h', 'e', 'l', 'l', 'o'});
  return g;
}

// Rewinds first, so it works at any position, and leaves the file at its end. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
std::string ReadAll(dsk::File_t& file) {
  std::string bytes(file.GetSize(), '\0');
  file.Seek(0);
  EXPECT_EQ(file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
  return bytes;
}

// The defaulted comparison lets whole listings be compared at once, order included.
struct Listed {
  std::wstring name;
  std::uint32_t size;
  bool isDirectory;
  bool operator==(const Listed&) const = default;
};
// Keeps the directory's own entry, so expected lists begin with the partition's name.
std::vector<Listed> List(dsk::Partition_t& p) {
  std::vector<Listed> out;
  for (const auto& e : p.GetDirectory()) out.push_back({e.name, e.size, e.isDirectory});
  return out;
}

TEST(Image, TheHandWrittenImageIsWhatMapkitWritesAndOpens) {
  mapkit::Image image;
  mapkit::ImagePartition partition;
  partition.name = "MAP";
  partition.files = {{"A.TRE", "hello"}};
  image.partitions = {partition};
  // Ties the builder to the hand-made bytes. Later tests rely on mapkit, so a mistake shared by
  // builder and reader would otherwise go unseen.
  ASSERT_EQ(mapkit::ImageBytes(image), GoldenImage());

  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(Medium(GoldenImage()), dsk::Disk_t::kReadOnly));
  ASSERT_EQ(disk->GetPartitionCount(), 1u);
  dsk::Partition_t& p = disk->GetPartition(0);
  EXPECT_EQ(p.GetName(), L"MAP");
  // The directory's size is its entries times 64 bytes: its own and one file make 128.
  EXPECT_EQ(List(p), (std::vector<Listed>{{L"MAP", 128, true}, {L"A.TRE", 5, false}}));
  EXPECT_FALSE(disk->IsPreprogrammed());
  EXPECT_EQ(disk->GetGeometry().sectorsPerTrack, 63);
  // Opened in lower case on purpose: the lookup ignores case, while GetName gives the stored
  // spelling.
  dsk::File_t file(L"a.tre", p.GetDirectory(), dsk::File_t::kRead, *disk);
  file.Open();
  EXPECT_EQ(file.GetName(), L"A.TRE");
  EXPECT_EQ(ReadAll(file), "hello");
  // The directory's own entry is no file.
  EXPECT_FALSE(p.GetDirectory().Contains(L"MAP"));
}

TEST(Image, AMapkitImageOpensWithItsPartitionsInDirectoryOrder) {
  mapkit::Image image;
  mapkit::ImagePartition maps;
  maps.name = "Maps";
  // Blocks of 1024 bytes, so that the 3000-byte file takes three and ends inside the last one.
  maps.exponent = 1;
  std::string big(3000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  maps.files = {{"12345678.TRE", big}, {"12345678.Rgn", "region"}, {"empty.LBL", ""}};
  mapkit::ImagePartition user;
  user.name = "USERDATA";
  // One byte more than a sector, so the contents do not end on a sector's edge.
  user.files = {{"USERDATA.WPT", std::string(513, 'w')}};
  user.spareBlocks = 4;
  image.partitions = {maps, user};
  image.flags = 0;
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(Medium(mapkit::ImageBytes(image)), 64));
  ASSERT_EQ(disk->GetPartitionCount(), 2u);
  EXPECT_TRUE(disk->IsPreprogrammed());
  // 4 * 64 is three files and the directory's own entry. The listing keeps the order in which the
  // files were given and the case of their names.
  EXPECT_EQ(List(disk->GetPartition(0)), (std::vector<Listed>{{L"Maps", 4 * 64, true},
                                                              {L"12345678.TRE", 3000, false},
                                                              {L"12345678.Rgn", 6, false},
                                                              {L"empty.LBL", 0, false}}));
  EXPECT_EQ(disk->GetPartition(1).GetFreeBlocks(), 4u);
  // The names differ in case from the stored ones, and the empty file checks that a read without a
  // chain gives nothing.
  for (const auto& [part, name, bytes] : std::vector<std::tuple<int, std::wstring, std::string>>{
           {0, L"12345678.tre", big}, {0, L"12345678.RGN", "region"}, {0, L"EMPTY.lbl", ""},
           {1, L"userdata.wpt", std::string(513, 'w')}}) {
    dsk::File_t file(name, disk->GetPartition(part).GetDirectory(), dsk::File_t::kRead, *disk);
    file.Open();
    EXPECT_EQ(ReadAll(file), bytes) << glo::ToUtf8(name);
  }
  // Reads across block edges and through the mapping agree.
  dsk::File_t file(L"12345678.TRE", disk->GetPartition(0).GetDirectory(), dsk::File_t::kRead, *disk);
  file.Open();
  char piece[100];
  // Crosses the edge at 1024: 24 bytes come from the first block and 76 from the second.
  ASSERT_EQ(file.ReadAt(1000, piece, 100), 100u);
  EXPECT_EQ(std::string(piece, 100), big.substr(1000, 100));
  file.Seek(1020);
  const std::uint8_t* mapped = nullptr;
  std::uint32_t before = 0;
  ASSERT_EQ(file.Map(mapped, &before), 4u);  // to the end of the 1024-byte block
  // 1020 bytes lie before the position in this block, and the byte at the position counts too.
  EXPECT_EQ(before, 1021u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped), 4), big.substr(1020, 4));
  glo::SmartPtr_t<fil::FileIntf_t> clone;
  // The source stands at 1020 here, so a position of 0 shows that the clone does not take it over.
  file.Clone(clone);
  EXPECT_EQ(clone->GetSize(), 3000u);
  EXPECT_EQ(clone->Tell(), 0u);
}

TEST(Image, AFreshImageKeepsWhatIsWrittenAndRecordsThePc) {
  // Held outside the inner scope, so that the bytes outlive the disk that wrote them.
  glo::SmartPtr_t<dsk::MemoryMedia_t> medium(new dsk::MemoryMedia_t(L"card", 1 << 20));
  {
    glo::SmartPtr_t<dsk::Disk_t> disk(
        new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::ComputeGeometry(1 << 20)));
    EXPECT_EQ(disk->GetPartitionCount(), 0u);
    EXPECT_TRUE(disk->IsPreprogrammed());
    // Takes all free blocks of the disk.
    dsk::Partition_t& p = disk->CreatePartition(L"USERDATA", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
    dsk::File_t file(L"UserData.Wpt", p.GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    file.Write("first ", 6);
    file.Close();
    // The other spelling has to find the same entry; a new one would start at 0 instead of 6.
    dsk::File_t more(L"USERDATA.WPT", p.GetDirectory(), dsk::File_t::kAppend, *disk);
    more.Open();
    EXPECT_EQ(more.Tell(), 6u);
    more.Write("second", 6);
    // Neither this file nor the one before is closed ahead of the disk: each Write has already
    // recorded the size in the directory.
    dsk::File_t other(L"USERDATA.RTE", p.GetDirectory(), dsk::File_t::kWrite, *disk);
    other.Open();
    other.Write(std::string(5000, 'r').data(), 5000);
    disk->Close();
  }
  const std::vector<std::uint8_t> written = medium->GetBytes();
  std::string bytes(written.begin(), written.end());
  glo::SmartPtr_t<dsk::Disk_t> again(new dsk::Disk_t(Medium(bytes), dsk::Disk_t::kReadOnly));
  // The same question was answered true before anything was written; the stored image now says
  // otherwise.
  EXPECT_FALSE(again->IsPreprogrammed());
  dsk::Partition_t& p = again->GetPartition(0);
  EXPECT_EQ(p.GetName(), L"USERDATA");
  // The directory counts all 64 entries set aside for it, not just the three in use. The first
  // file keeps the spelling it was created with.
  EXPECT_EQ(List(p), (std::vector<Listed>{{L"USERDATA", 64 * 64, true},
                                          {L"UserData.Wpt", 12, false},
                                          {L"USERDATA.RTE", 5000, false}}));
  dsk::File_t wpt(L"USERDATA.WPT", p.GetDirectory(), dsk::File_t::kRead, *again);
  wpt.Open();
  EXPECT_EQ(ReadAll(wpt), "first second");

  bytes[8] = 0;  // flags bit 0 clear: pre-programmed
  glo::SmartPtr_t<dsk::Disk_t> marked(new dsk::Disk_t(Medium(bytes, false), dsk::Disk_t::kUpdate));
  EXPECT_TRUE(marked->IsPreprogrammed());
  // Formatting drops the files but keeps the partition, its name and the size of its directory.
  marked->GetPartition(0).Format();
  EXPECT_EQ(List(marked->GetPartition(0)), (std::vector<Listed>{{L"USERDATA", 64 * 64, true}}));
}

TEST(Image, SizesOfPartitionsAndGeometries) {
  struct Params_t {
    std::uint32_t sectors;
    std::uint16_t blocks;
    std::uint8_t exponent;
  };
  // 0xFFFF is the largest count that needs no shift. 0x20001 shifted once is 0x10000, still too
  // large, so it takes a second shift.
  for (const Params_t& c : {Params_t{0xFFFF, 0xFFFF, 0}, Params_t{0x10000, 0x8000, 1}, Params_t{0x20001, 0x8000, 2},
                            Params_t{100, 100, 0}}) {
    const dsk::PartitionParams_t p(c.sectors);
    EXPECT_EQ(p.GetBlockCount(), c.blocks) << c.sectors;
    EXPECT_EQ(p.GetExponent(), c.exponent) << c.sectors;
  }
  // Files round up to sectors: 513 bytes take two.
  const dsk::PartitionLayout_t small({513, 1, 0});
  EXPECT_EQ(small.GetExponent(), 0);
  EXPECT_EQ(small.GetDirectoryEntries(), 4);
  // In order: the table, the directory, then the blocks of the three files.
  EXPECT_EQ(small.GetBlockCount(), 1 + 1 + 2 + 1 + 0);
  // 81920 sectors do not fit 16 bits; halved to 40960 they do, with room for the tables.
  const dsk::PartitionLayout_t big(std::vector<std::uint32_t>(40, 1 << 20));  // 81920 sectors
  EXPECT_EQ(big.GetExponent(), 1);
  EXPECT_GE(big.GetBytes(), 40ull << 20);
  // At 4096 bytes a block, the table, the directory and the file each take one block, however
  // little they fill.
  EXPECT_EQ(dsk::PartitionLayout_t({512}, 3).GetBlockCount(), 1 + 1 + 1);
  // Two files of 2^31 bytes are exactly 2^23 sectors, the maximum; the sector in front of the
  // partition takes the image past it.
  EXPECT_THROW(dsk::PartitionLayout_t(std::vector<std::uint32_t>(2, 0x80000000u)), dsk::ExceededMaxDiskSize_t);
  // Tiny files, but 70000 of them need more directory entries than 16 bits can count.
  EXPECT_THROW(dsk::PartitionLayout_t(std::vector<std::uint32_t>(70000, 1), 0), dsk::ExceededMaxDiskSize_t);

  struct Geometry_t {
    std::uint64_t bytes;
    std::uint16_t heads, sectors, cylinders;
  };
  // The cases follow the order of growth: sectors per track up to 63, then heads up to 255, then
  // cylinders up to the limit of 1024.
  for (const Geometry_t& c : {Geometry_t{512, 1, 1, 1}, Geometry_t{512 * 63, 1, 63, 1},
                              Geometry_t{512 * 64, 1, 63, 1},  // 2 heads would pass it: one step back
                              Geometry_t{512 * 126, 2, 63, 1}, Geometry_t{512ull * 63 * 255 * 3, 255, 63, 3},
                              Geometry_t{512ull * 63 * 255 * 1024, 255, 63, 1024}}) {
    const dsk::Geometry_t g = dsk::ComputeGeometry(c.bytes);
    EXPECT_EQ(std::make_tuple(g.heads, g.sectorsPerTrack, g.cylinders),
              std::make_tuple(c.heads, c.sectors, c.cylinders))
        << c.bytes;
  }
  // Less than one sector, and below it one sector more than the largest geometry.
  EXPECT_THROW(dsk::ComputeGeometry(511), glo::OutOfRange_t);
  EXPECT_THROW(dsk::ComputeGeometry(512ull * 63 * 255 * 1024 + 512), glo::OutOfRange_t);
}

TEST(Image, AFullPartitionKeepsEarlierFilesAndShrinkingNeedsAFreeTail) {
  glo::SmartPtr_t<dsk::MemoryMedia_t> medium(new dsk::MemoryMedia_t(L"card", 64 * 512));
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::Geometry_t{1, 64, 1}));
  // Of the 12 blocks one goes to the table and one to the directory, whose 4 entries need 256
  // bytes. That leaves ten for files.
  dsk::Partition_t& p = disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(12, 4), true);
  // 64 sectors less the one in front of the partitions and the 12 just taken: 51.
  EXPECT_EQ(disk->GetFreeBlocks(), 64u - 1 - 12);
  dsk::File_t first(L"A", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  first.Open();
  first.Write(std::string(2048, 'a').data(), 2048);
  dsk::File_t second(L"B", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  second.Open();
  // A holds four of the ten blocks, so six are left for the eight asked for. B keeps those six,
  // which is why the shrink below finds no free tail.
  EXPECT_THROW(second.Write(std::string(8 * 512, 'b').data(), 8 * 512), dsk::DiskFull_t);
  EXPECT_EQ(ReadAll(first), std::string(2048, 'a'));
  // Every block is taken: nothing to give back.
  EXPECT_THROW(disk->ShrinkLastPartition(), dsk::DiskFull_t);
  // Closed before B is opened again, because this object's chain names blocks that are about to be
  // freed.
  second.Close();
  dsk::File_t again(L"B", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  again.Open();  // emptied: its blocks are free again
  disk->ShrinkLastPartition();
  // Table, directory and the four blocks of A; the six freed ones go back to the disk.
  EXPECT_EQ(p.GetBlockCount(), 1 + 1 + 4);
  EXPECT_EQ(disk->GetFreeBlocks(), 64u - 1 - 6);
  // Uses up what the shrink gave back, so even a partition of one sector finds no room afterwards.
  disk->CreatePartition(L"USERDATA", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
  EXPECT_THROW(disk->CreatePartition(L"MORE", dsk::PartitionParams_t(1), true), dsk::DiskFull_t);
  disk->Close();
  const auto& written = medium->GetBytes();
  glo::SmartPtr_t<dsk::Disk_t> reread(
      new dsk::Disk_t(Medium(std::string(written.begin(), written.end())), dsk::Disk_t::kReadOnly));
  EXPECT_EQ(reread->GetPartitionCount(), 2u);
  // A was written before the shrink and the second partition, and must have survived both.
  dsk::File_t a(L"A", reread->GetPartition(0).GetDirectory(), dsk::File_t::kRead, *reread);
  a.Open();
  EXPECT_EQ(ReadAll(a), std::string(2048, 'a'));
}

TEST(Image, BlocksGoLowestFreeFirstAndAFileOverScatteredBlocksReadsBack) {
  glo::SmartPtr_t<dsk::MemoryMedia_t> medium(new dsk::MemoryMedia_t(L"card", 64 * 512));
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::Geometry_t{1, 64, 1}));
  // Blocks 0 and 1 hold the table and the directory; files start at 2.
  dsk::Partition_t& p = disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(12, 4), true);
  // Asks the partition's table and not the file object, so it shows the chain as recorded.
  const auto chainOf = [&p](const std::wstring& name) {
    return p.GetChain(p.GetEntries()[static_cast<std::size_t>(p.FindEntry(name))].first);
  };
  dsk::File_t a(L"A", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  dsk::File_t b(L"B", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  a.Open();
  b.Open();
  // The alternating writes interleave the files: A gets 2, B gets 3, A gets 4 and 5, B gets 6.
  a.Write(std::string(512, 'a').data(), 512);
  b.Write(std::string(512, 'b').data(), 512);
  a.Write(std::string(1024, 'A').data(), 1024);
  b.Write(std::string(300, 'B').data(), 300);
  EXPECT_EQ(chainOf(L"A"), (std::vector<std::uint16_t>{2, 4, 5}));
  EXPECT_EQ(chainOf(L"B"), (std::vector<std::uint16_t>{3, 6}));
  a.Close();
  dsk::File_t emptied(L"A", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  emptied.Open();  // blocks 2, 4 and 5 are free again, below B's second
  emptied.Close();
  // One write over freed blocks that are not all neighbours, then past B's.
  std::string c;
  // Neighbouring digits differ, so bytes that are shifted by one show up in the comparison.
  for (int i = 0; i < 2100; ++i) c.push_back(static_cast<char>('0' + i % 10));
  dsk::File_t file(L"C", p.GetDirectory(), dsk::File_t::kWrite, *disk);
  file.Open();
  // Takes block 2 and fills 100 bytes of it, so the next write starts inside a block.
  file.Write(c.data(), 100);
  // 412 bytes finish block 2, then 4 and 5 follow as neighbours. 6 still belongs to B, so the last
  // 564 bytes go to 7 and 8.
  file.Write(c.data() + 100, 2000);
  EXPECT_EQ(chainOf(L"C"), (std::vector<std::uint16_t>{2, 4, 5, 7, 8}));
  EXPECT_EQ(ReadAll(file), c);
  // B's blocks lie between those of C, so a run that was made too long would have overwritten
  // them.
  EXPECT_EQ(ReadAll(b), std::string(512, 'b') + std::string(300, 'B'));
}

TEST(Image, FileFailures) {
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(Medium(GoldenImage()), dsk::Disk_t::kReadOnly));
  dsk::DirectoryImpl_t& dir = disk->GetPartition(0).GetDirectory();
  const auto dirName = vdtest::MakeTempDir("dsk");
  // Each run has to throw, and expect then looks at the type of what was thrown.
  struct Case_t {
    const char* what;
    std::function<void()> run;
    std::function<void(const std::exception&)> expect;
  };
  // The argument only carries a type: a null pointer is passed and never followed. A derived
  // exception is accepted too.
  auto is = [](auto* typed) {
    return [](const std::exception& e) {
      EXPECT_NE(dynamic_cast<std::remove_pointer_t<decltype(typed)>*>(const_cast<std::exception*>(&e)), nullptr)
          << typeid(e).name();
    };
  };
  const std::vector<Case_t> cases{
      {"missing name", [&] { dsk::File_t(L"B.TRE", dir, 0, *disk).Open(); }, is((fil::FileNotFound_t*)nullptr)},
      {"name when closed", [&] { dsk::File_t(L"A.TRE", dir, 0, *disk).GetName(); }, is((fil::FileNotOpen_t*)nullptr)},
      {"size when closed", [&] { dsk::File_t(L"A.TRE", dir, 0, *disk).GetSize(); }, is((fil::FileNotOpen_t*)nullptr)},
      {"seek past the end",
       [&] {
         dsk::File_t f(L"A.TRE", dir, 0, *disk);
         f.Open();
         // The file has 5 bytes. Position 5 would still be allowed, as it is the end.
         f.Seek(6);
       },
       is((fil::BadFilePosition_t*)nullptr)},
      {"skip past the end",
       [&] {
         dsk::File_t f(L"A.TRE", dir, 0, *disk);
         f.Open();
         // The first skip is within the file and moves it to 4, so only the second one, to 6, may
         // throw.
         f.Skip(4);
         f.Skip(2);
       },
       is((fil::BadFilePosition_t*)nullptr)},
      {"copy into a read-mode file",
       [&] {
         // Both files open without trouble; the copy has to refuse the target because of its mode.
         dsk::File_t from(L"A.TRE", dir, 0, *disk), to(L"A.TRE", dir, 0, *disk);
         from.Open();
         to.Open();
         dsk::CopyFile(from, to);
       },
       is((fil::BadFile_t*)nullptr)},
      {"write on a read-only disk", [&] { dsk::File_t(L"C", dir, 1, *disk).Open(); }, is((fil::BadFile_t*)nullptr)},
  };
  for (const Case_t& c : cases) {
    try {
      c.run();
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.what;
    } catch (const std::exception& e) {
      SCOPED_TRACE(c.what);
      c.expect(e);
    }
  }

  glo::SmartPtr_t<dsk::MemoryMedia_t> medium(new dsk::MemoryMedia_t(L"card", 1 << 20));
  glo::SmartPtr_t<dsk::Disk_t> fresh(new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::Geometry_t{16, 63, 2}));
  dsk::Partition_t& p = fresh->CreatePartition(L"DATA", dsk::PartitionParams_t(fresh->GetFreeBlocks()), true);
  dsk::File_t target(L"COPY", p.GetDirectory(), dsk::File_t::kWrite, *fresh);
  target.Open();
  // Fails before a byte reaches the target, so the same open target can take the next copy from
  // position 0.
  EXPECT_THROW(dsk::CopyFileIn((dirName / "missing").wstring(), target), fil::FileError_t);
  // One byte more than 12 blocks of 512, so the last block holds a single byte.
  std::string source(6145, '\0');
  // A period of 251 does not divide the block size, so exchanged blocks would not compare equal.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i % 251);
  vdtest::WriteFileBytes(dirName / "source", source);
  dsk::CopyFileIn((dirName / "source").wstring(), target);
  EXPECT_EQ(ReadAll(target), source);
  dsk::File_t copy(L"COPY2", p.GetDirectory(), dsk::File_t::kWrite, *fresh);
  copy.Open();
  // The source stands at its end after ReadAll; CopyFile has to rewind it.
  dsk::CopyFile(target, copy);
  EXPECT_EQ(ReadAll(copy), source);
  dsk::ExtractFile(copy, (dirName / "out").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(dirName / "out"), source);
  // The folder does not exist, so the output cannot be created, and the failure must arrive as a
  // fil error.
  EXPECT_THROW(dsk::ExtractFile(copy, (dirName / "no" / "such" / "folder").wstring()), fil::FileError_t);
}

// A medium whose writes or reads can be made to fail, as a card pulled out
// or a failing drive does.
class FailingMedia_t : public dsk::MemoryMedia_t {
 public:
  using MemoryMedia_t::MemoryMedia_t;
  void Write(const void* bytes, std::uint32_t length) override {
    // Throws before the base class is called, so a refused write leaves the stored bytes and the
    // position unchanged.
    if (failWrites) throw fil::FileError_t(__FILE__, __LINE__, GetName(), L"The medium refused the write.");
    MemoryMedia_t::Write(bytes, length);
  }
  std::uint32_t Read(void* buffer, std::uint32_t length) override {
    // A failed read is a short one and not an exception, so it is left to the disk to turn it into
    // an error.
    return failReads ? 0 : MemoryMedia_t::Read(buffer, length);
  }
  bool failWrites = false;
  bool failReads = false;
};

TEST(Image, CloseReportsAWriteFailureAndTheDestructorOnlyTries) {
  glo::SmartPtr_t<FailingMedia_t> medium(new FailingMedia_t(L"card", 1 << 20));
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::Geometry_t{16, 63, 2}));
  dsk::Partition_t& p = disk->CreatePartition(L"DATA", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
  {
    dsk::File_t file(L"KEPT", p.GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    file.Write("kept", 4);
    // The file closes without trouble; what is still to be written is the disk's business, and
    // fails below.
    file.Close();
  }
  medium->failWrites = true;
  EXPECT_THROW(disk->Close(), fil::FileError_t);
  // Once the medium works again, a second Close completes the image.
  medium->failWrites = false;
  // Can only succeed if the failed Close kept its changes for another attempt.
  disk->Close();
  const std::vector<std::uint8_t>& written = medium->GetBytes();
  glo::SmartPtr_t<dsk::Disk_t> again(
      new dsk::Disk_t(Medium(std::string(written.begin(), written.end())), dsk::Disk_t::kReadOnly));
  dsk::File_t kept(L"KEPT", again->GetPartition(0).GetDirectory(), dsk::File_t::kRead, *again);
  kept.Open();
  EXPECT_EQ(ReadAll(kept), "kept");

  // A change left unwritten when the disk goes: the destructor's own Close
  // fails and says nothing.
  {
    dsk::File_t file(L"LOST", p.GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    file.Write("lost", 4);
    file.Close();
  }
  medium->failWrites = true;
  // Drops the only reference to the disk, so its destructor runs here, with changes pending and a
  // medium that refuses them.
  EXPECT_NO_THROW(disk = nullptr);
}

TEST(Image, AFailedExtractionLeavesTheOldTargetAsItWas) {
  glo::SmartPtr_t<FailingMedia_t> medium(new FailingMedia_t(L"card", 1 << 20));
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(medium.Get(), dsk::Disk_t::kUpdate, dsk::Geometry_t{16, 63, 2}));
  dsk::Partition_t& p = disk->CreatePartition(L"DATA", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
  const std::string content(5000, 'n');
  {
    dsk::File_t file(L"NEW", p.GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    file.Write(content.data(), static_cast<std::uint32_t>(content.size()));
    file.Close();
  }
  // Everything is on the medium before reads begin to fail.
  disk->Close();
  const auto folder = vdtest::MakeTempDir("extract");
  const auto target = folder / "target";
  // Contents to recognise later: they must be intact after the failed extraction.
  vdtest::WriteFileBytes(target, "old bytes");
  dsk::File_t source(L"NEW", p.GetDirectory(), dsk::File_t::kRead, *disk);
  // Opened while the medium still works, so that the failure falls into the copying and not into
  // Open.
  source.Open();
  medium->failReads = true;
  // Only the common base is asked for, as the exception comes from the disk's side and ExtractFile
  // passes it on.
  EXPECT_THROW(dsk::ExtractFile(source, target.wstring()), glo::Exception_t);
  EXPECT_EQ(vdtest::ReadFileBytes(target), "old bytes");
  std::vector<std::string> left;
  // Lists the folder itself, because a temporary file would have a name the test does not know.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"target"}) << "no temporary file stays behind";
  // A whole extraction replaces it.
  medium->failReads = false;
  // The same source object serves again: ExtractFile starts by seeking to 0.
  dsk::ExtractFile(source, target.wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(target), content);
}

// Opens the image and reads every file of every partition.
void WalkImage(const std::string& bytes) {
  // Opening checks the header and partitions, and Open on each file follows its chain, so damage
  // may show at either step. An exception ends the walk and goes to the caller.
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(Medium(bytes), dsk::Disk_t::kReadOnly));
  for (std::uint32_t i = 0; i < disk->GetPartitionCount(); ++i) {
    dsk::Partition_t& p = disk->GetPartition(i);
    for (const auto& e : p.GetDirectory()) {
      // The directory's own entry cannot be opened as a file.
      if (e.isDirectory) continue;
      dsk::File_t f(e.name, p.GetDirectory(), dsk::File_t::kRead, *disk);
      f.Open();
      std::string all(f.GetSize(), '\0');
      f.Read(all.data(), f.GetSize());
    }
  }
}

TEST(Image, DamagedImagesAreBadStreams) {
  struct Case_t {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  auto set = [](std::size_t at, std::initializer_list<int> bytes) {
    return [at, bytes](std::string& g) {
      std::size_t i = at;
      for (int b : bytes) g[i++] = static_cast<char>(b);
    };
  };
  const std::vector<Case_t> cases{
      {"truncated header", [](std::string& g) { g.resize(300); }},
      {"truncated partition", [](std::string& g) { g.resize(1600); }},
      {"not an image", set(0, {'X'})},
      {"partition count past the table", set(9, {9})},
      {"image of more than 2^23 sectors", set(16, {1, 0, 0x80, 0})},
      {"partition past the image", set(52, {9, 0})},
      {"partition not at sector 1", set(48, {2})},
      {"no table blocks", set(56, {0})},
      {"next block past the partition", set(516, {7, 0})},
      {"chain into a table block", set(1144, {0, 0})},
      {"chain into the directory", set(1144, {1, 0})},
      {"looping chain", [](std::string& g) {
         g[1140] = 0x00;
         g[1141] = 0x02;  // 512 bytes need a second block
         g[516] = 2;
         g[517] = 0;  // block 2 points at itself
       }},
      {"file longer than its chain", set(1140, {0x00, 0x04})},
      {"name of length 0", set(1089, {0})},
      {"name that is no UTF-8", set(1091, {0xC3})},
      {"name with a NUL", set(1091, {0})},
      {"second own entry", set(1088, {3})},
      {"directory entry count past its blocks", set(58, {20, 0})},
  };
  for (const Case_t& c : cases) {
    // Every case starts from a fresh copy, so damages do not add up.
    std::string bytes = GoldenImage();
    c.damage(bytes);
    EXPECT_THROW(WalkImage(bytes), dsk::BadStream_t) << c.what;
  }
  // Two files sharing one block.
  mapkit::Image image;
  mapkit::ImagePartition partition;
  partition.files = {{"A", "aaaa"}, {"B", "bbbb"}};
  image.partitions = {partition};
  std::string shared = mapkit::ImageBytes(image);
  // The directory is the partition's second block, at byte 1024. Its own entry and that of A come
  // first, 64 bytes each.
  const std::size_t dir = 1024 + 2 * 64;  // entry of B
  // Byte 56 of an entry starts its first block number, so B now points at the block of A. Each
  // chain is sound by itself; only the sharing is wrong.
  shared[dir + 56] = shared[dir - 64 + 56];
  EXPECT_THROW(WalkImage(shared), dsk::BadStream_t);
}

TEST(Image, NoCutOrByteFlipReadsOutOfBounds) {
  const std::string golden = GoldenImage();
  // Starts with an empty image. Steps of 7 bytes put cuts inside fields as well as between them.
  for (std::size_t cut = 0; cut < golden.size(); cut += 7) {
    try {
      WalkImage(golden.substr(0, cut));
    } catch (const dsk::BadStream_t&) {
    }
  }
  // Covers the header, the table, the directory and the first 64 bytes of data, which begins at
  // 1536.
  for (std::size_t at = 0; at < 1600; ++at) {
    if (at >= 64 && at < 512) continue;  // unused header bytes
    for (int value : {0x00, 0x01, 0x7F, 0xFF}) {
      std::string bytes = golden;
      bytes[at] = static_cast<char>(value);
      // A changed byte may still leave a readable image, so no exception is demanded. The two
      // types below are accepted; any other one fails the test.
      try {
        WalkImage(bytes);
      } catch (const dsk::BadStream_t&) {
      } catch (const fil::FileError_t&) {
      }
    }
  }
}

}  // namespace
