// The file transfer against devsim on a pty: devsim's own file sender, and
// scripts of data packets for what a sound sender never does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimPackets.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_Kftp.h"
#include "ioa/tests/IOA_DevsimRig.h"
#include "support/TestEnv.h"

namespace {

using devsim::Dir;
using ioatest::DevsimRig_t;

const ioa::FileDescriptor_t kMapSetFile{0, 10, L"MAPSET.DIR"};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 254);
  return bytes;
}

devsim::Packet Data(std::uint8_t sequence, const std::string& bytes) {
  return {90, std::string(1, static_cast<char>(sequence)) + bytes};
}

// Answers a file request with the limit and then the packets as they stand.
devsim::Receiver::Handler Script(std::uint32_t limit, std::vector<devsim::Packet> packets) {
  return [limit, packets](devsim::Receiver& r, const devsim::Packet&) {
    r.Send(91, devsim::Value32(limit));
    for (const auto& packet : packets) r.Send(packet.id, packet.data);
  };
}

struct FileRig_t {
  explicit FileRig_t(std::uint32_t defaultTimeout = iol::Link_t::DefaultTimeout) {
    started = rig.Start(defaultTimeout);
    if (started) rig.Open();
  }
  std::wstring Path() const { return (folder / "received.bin").wstring(); }
  std::string Received() const { return vdtest::ReadFileBytes(folder / "received.bin"); }
  // The names in the folder: a failed transfer leaves no temporary file.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  DevsimRig_t rig;
  bool started = false;
  std::filesystem::path folder = vdtest::MakeTempDir("kftp");
};

TEST(FileTransfer, AFileArrivesInFullPacketsAndAShortLastOne) {
  FileRig_t f;
  ASSERT_TRUE(f.started);
  f.rig.receiver.SetFile("MAPSET.DIR", Pattern(600));
  f.rig.channel->GetFile(kMapSetFile, f.Path());
  EXPECT_EQ(f.Received(), Pattern(600));
  std::vector<std::size_t> sizes;
  for (const auto& e : f.rig.Packets(Dir::ToHost, 90)) sizes.push_back(e.data.size() - 1);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{254, 254, 92}));
  const auto requests = f.rig.Packets(Dir::FromHost, 89);
  ASSERT_EQ(requests.size(), 1u);
  const auto request = devsim::DecodeFileRequest(requests[0].data);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->kind, 0);
  EXPECT_EQ(request->first, 0);
  EXPECT_EQ(request->second, 10);
  EXPECT_EQ(request->name, "MAPSET.DIR");
}

TEST(FileTransfer, ThePacketLimitEndsAFileOfFullPackets) {
  const std::string full(254, 'F');
  {
    FileRig_t f(500);
    ASSERT_TRUE(f.started);
    f.rig.receiver.OnPacket(89, Script(2, {Data(0, full), Data(1, full)}));
    f.rig.channel->GetFile(kMapSetFile, f.Path());
    EXPECT_EQ(f.Received(), full + full);
  }
  {
    FileRig_t f(500);
    ASSERT_TRUE(f.started);
    f.rig.receiver.OnPacket(89, Script(3, {Data(0, full), Data(1, full)}));
    EXPECT_THROW(f.rig.channel->GetFile(kMapSetFile, f.Path()), glo::Timeout_t);
    EXPECT_TRUE(f.Names().empty());
  }
  {
    // devsim's sender ends a file of whole packets with an empty one.
    FileRig_t f;
    ASSERT_TRUE(f.started);
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(508));
    f.rig.channel->GetFile(kMapSetFile, f.Path());
    EXPECT_EQ(f.Received(), Pattern(508));
    EXPECT_EQ(f.rig.Packets(Dir::ToHost, 90).size(), 3u);
  }
}

TEST(FileTransfer, RepeatsAndOtherPacketsAreSkipped) {
  const std::string full(254, 'A');
  const struct {
    const char* name;
    std::vector<devsim::Packet> packets;
    std::string file;
  } cases[] = {
      {"a repeated sequence number", {Data(0, full), Data(0, full), Data(1, "end")}, full + "end"},
      {"a first packet numbered 255", {Data(255, std::string(254, 'X')), Data(0, "short")}, "short"},
      {"other packets between", {Data(0, full), {77, "zz"}, {14, devsim::EncodeTimeData({})}, Data(1, "end")},
       full + "end"},
      {"a repeat after the first", {Data(7, full), Data(8, full), Data(8, full), Data(9, "")}, full + full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileRig_t f;
    ASSERT_TRUE(f.started);
    f.rig.receiver.OnPacket(89, Script(0, c.packets));
    f.rig.channel->GetFile(kMapSetFile, f.Path());
    EXPECT_EQ(f.Received(), c.file);
  }
}

TEST(FileTransfer, TheDevicesErrorsBecomeTransferErrors) {
  const struct {
    const char* name;
    std::vector<devsim::Packet> answer;  // in place of the limit and data
    bool badFrame;
    std::wstring message;
    std::string kept;  // nothing: no file is made
  } cases[] = {
      {"code 2 with a text", {{92, devsim::EncodeFileError(2, "M")}}, false, L"Code: 2, M", ""},
      {"code 2 without", {{92, devsim::EncodeFileError(2, "")}}, false, L"Code: 2", ""},
      {"code 6", {{92, devsim::EncodeFileError(6, "M")}}, true, L"", ""},
      {"during the data",
       {{91, devsim::Value32(0)}, Data(0, std::string(254, 'd')), {92, devsim::EncodeFileError(3, "Stop")}},
       false,
       L"Code: 3, Stop",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileRig_t f;
    ASSERT_TRUE(f.started);
    const auto answer = c.answer;
    f.rig.receiver.OnPacket(89, [answer](devsim::Receiver& r, const devsim::Packet&) {
      for (const auto& packet : answer) r.Send(packet.id, packet.data);
    });
    try {
      f.rig.channel->GetFile(kMapSetFile, f.Path());
      ADD_FAILURE() << "the transfer passed";
    } catch (const iol::BadFrame_t&) {
      EXPECT_TRUE(c.badFrame);
    } catch (const ioa::KftpTransferError_t& error) {
      EXPECT_FALSE(c.badFrame);
      EXPECT_EQ(error.GetMessage(), c.message);
    }
    EXPECT_EQ(f.Received(), c.kept);
  }
  // devsim's own answer for a file it does not hold.
  FileRig_t f;
  ASSERT_TRUE(f.started);
  try {
    f.rig.channel->GetFile({0, 10, L"NONE.DIR"}, f.Path());
    ADD_FAILURE() << "the transfer passed";
  } catch (const ioa::KftpTransferError_t& error) {
    EXPECT_EQ(error.GetCode(), 2);
    EXPECT_EQ(error.GetMessage(), L"Code: 2, File not found");
  }
}

TEST(FileTransfer, ALocalFileThatCannotBeMadeFailsBeforeTheRequest) {
  FileRig_t f;
  ASSERT_TRUE(f.started);
  f.rig.receiver.SetFile("MAPSET.DIR", Pattern(600));
  const std::wstring path = (f.folder / "missing" / "received.bin").wstring();
  try {
    f.rig.channel->GetFile(kMapSetFile, path);
    ADD_FAILURE() << "the transfer passed";
  } catch (const ioa::KftpLocalFileError_t& error) {
    EXPECT_EQ(error.GetPath(), path);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(f.rig.Packets(Dir::FromHost, 89).empty());
}

TEST(FileTransfer, AFileWithoutEndStopsAtTheByteCap) {
  EXPECT_EQ(ioa::Kftp_t::kDefaultByteCap, 256u << 20);
  const std::string full(254, 'E');
  {
    // Limit 0 and only full packets: nothing but the cap ends it.
    FileRig_t f;
    ASSERT_TRUE(f.started);
    std::vector<devsim::Packet> packets;
    for (int i = 0; i < 14; ++i) packets.push_back(Data(static_cast<std::uint8_t>(i), full));
    f.rig.receiver.OnPacket(89, Script(0, packets));
    try {
      f.rig.channel->GetFile(kMapSetFile, f.Path(), 10 * 254);
      ADD_FAILURE() << "the transfer passed";
    } catch (const glo::CommunicationsError_t&) {
      ADD_FAILURE() << "a communications error";
    } catch (const ioa::KftpException_t&) {
    }
    EXPECT_TRUE(f.Names().empty());
    // The device is told that the host gave up.
    EXPECT_TRUE(f.rig.WaitForPackets(92, 1));
  }
  {
    FileRig_t f;
    ASSERT_TRUE(f.started);
    f.rig.faults.Add({Dir::ToHost, 90, 0, devsim::FaultKind::EndlessFile});
    EXPECT_THROW(f.rig.channel->GetFile(kMapSetFile, f.Path(), 20000), ioa::KftpException_t);
    EXPECT_TRUE(f.Names().empty());
    EXPECT_TRUE(f.rig.WaitForPackets(92, 1));
  }
  {
    // A file of exactly the cap is whole.
    FileRig_t f;
    ASSERT_TRUE(f.started);
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(600));
    f.rig.channel->GetFile(kMapSetFile, f.Path(), 600);
    EXPECT_EQ(f.Received(), Pattern(600));
  }
}

TEST(FileTransfer, AFailedTransferLeavesThePreviousFileAsItWas) {
  const std::string previous = "the directory of the last transfer";
  const std::string full(254, 'n');
  const struct {
    const char* name;
    std::vector<devsim::FaultRule> faults;
    std::vector<devsim::Packet> script;  // none: devsim's own sender
    bool cancel;
  } cases[] = {
      {"unplugged after two data packets", {{Dir::ToHost, 90, 3, devsim::FaultKind::Disconnect, 0}}, {}, false},
      {"the device breaks off",
       {},
       {Data(0, full), Data(1, full), {92, devsim::EncodeFileError(3, "Stop")}},
       false},
      {"no packet after the second", {}, {Data(0, full), Data(1, full)}, false},
      {"cancelled mid-way", {}, {Data(0, full), Data(1, full)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileRig_t f(500);
    ASSERT_TRUE(f.started);
    vdtest::WriteFileBytes(f.folder / "received.bin", previous);
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(2000));
    for (const auto& rule : c.faults) f.rig.faults.Add(rule);
    if (!c.script.empty()) f.rig.receiver.OnPacket(89, Script(0, c.script));
    std::thread canceller;
    if (c.cancel) {
      canceller = std::thread([&f] {
        f.rig.WaitForPackets(89, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        f.rig.cancelEvent.Set();
      });
    }
    EXPECT_ANY_THROW(f.rig.channel->GetFile(kMapSetFile, f.Path()));
    if (canceller.joinable()) canceller.join();
    EXPECT_EQ(f.Received(), previous);
    EXPECT_EQ(f.Names(), std::vector<std::string>{"received.bin"});
  }
  {
    // A whole file replaces the old one.
    FileRig_t f;
    ASSERT_TRUE(f.started);
    vdtest::WriteFileBytes(f.folder / "received.bin", previous);
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(2000));
    f.rig.channel->GetFile(kMapSetFile, f.Path());
    EXPECT_EQ(f.Received(), Pattern(2000));
    EXPECT_EQ(f.Names(), std::vector<std::string>{"received.bin"});
  }
}

TEST(FileTransfer, TheFileBehindALinkIsReplacedAndAReadOnlyOneIsNot) {
  {
    FileRig_t f;
    ASSERT_TRUE(f.started);
    vdtest::WriteFileBytes(f.folder / "target.bin", "old");
    std::filesystem::create_symlink("target.bin", f.folder / "received.bin");
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(600));
    f.rig.channel->GetFile(kMapSetFile, f.Path());
    EXPECT_TRUE(std::filesystem::is_symlink(f.folder / "received.bin"));
    EXPECT_EQ(vdtest::ReadFileBytes(f.folder / "target.bin"), Pattern(600));
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"received.bin", "target.bin"}));
  }
  {
    FileRig_t f;
    ASSERT_TRUE(f.started);
    vdtest::WriteFileBytes(f.folder / "received.bin", "old");
    ASSERT_EQ(chmod((f.folder / "received.bin").c_str(), 0444), 0);
    f.rig.receiver.SetFile("MAPSET.DIR", Pattern(600));
    EXPECT_THROW(f.rig.channel->GetFile(kMapSetFile, f.Path()), ioa::KftpLocalFileError_t);
    EXPECT_EQ(f.Received(), "old");
    EXPECT_EQ(f.Names(), std::vector<std::string>{"received.bin"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(f.rig.Packets(Dir::FromHost, 89).empty());
  }
}

}  // namespace
