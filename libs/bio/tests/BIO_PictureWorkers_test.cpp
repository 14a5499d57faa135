/*
 * Runs the picture transfer workers against a simulated USB unit and compares what they leave
 * behind: files in a temporary folder, calls made to the user interface, and packets in the unit's
 * log. The workers are called directly on the test's thread, with a recorder in place of the
 * dialog, so all their calls have been recorded when they return. Most tests first fetch the
 * picture list over a link that is then dropped, fill in the parameters and run a worker in one
 * direction or both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "bio/BIO_BitmapFile.h"
#include "bio/BIO_Workers.h"
#include "bio/tests/BIO_TestSupport.h"
#include "devsim/DevSimPictures.h"
#include "glo/GLO_StringConv.h"
#include "iou/tests/IOU_UsbRig.h"
#include "support/TestProcess.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceString.h"

namespace {

using biotest::Bytes;
namespace fs = std::filesystem;

// Each test gets an empty folder, a recorder and a stop event of its own. The simulated unit is
// created inside the tests, because some of them change its profile first.
class PictureWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bio-pictures-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::wstring Folder() const { return glo::FromUtf8(m_folder); }
  std::wstring File(const std::string& name) const { return glo::FromUtf8(m_folder + "/" + name); }
  // Expected texts come from the same string resources that the workers use, so a change of
  // wording does not break the tests.
  static std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
  static std::wstring Formatted(unsigned id, const std::wstring& argument) {
    return win::ResourceString_t(id, __FILE__, __LINE__).Format(argument, __FILE__, __LINE__);
  }
  static bio::UnitAddress_t Usb() {
    bio::UnitAddress_t address;
    address.usbPath = L"usb:1-1";
    return address;
  }
  // The unit's list as the channel reads it, on a link of its own.
  static std::vector<bio::ImageInfo_t> List(ioutest::UsbRig_t& rig) {
    std::vector<bio::ImageInfo_t> images;
    {
      // The inner block ends the channel's life before the link under it is dropped. The worker
      // started afterwards then opens a link for itself.
      bio::Channel_t channel(rig.Open());
      images = channel.GetImageList();
    }
    rig.link.reset();
    return images;
  }
  // Counts over the whole life of the rig, including what List and earlier runs sent. A test with
  // an earlier run has to compare with a count taken before its own.
  static std::size_t FromHost(const ioutest::UsbRig_t& rig, int id) {
    return rig.log.Select([id](const devsim::LogEntry& e) {
                    return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == id;
                  }).size();
  }
  // Polls for up to 400 * 5 ms, about two seconds, because the simulated unit may store a file a
  // little after the worker has returned.
  static bool WaitForFile(const ioutest::UsbRig_t& rig, const std::string& name) {
    for (int n = 0; n < 400; ++n) {
      if (rig.receiver.File(name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::string m_folder;
  win::Event_t m_stop{true, false};
  biotest::Recorder_t m_ui;
};

TEST_F(PictureWorkers, ReadingAListWritesOneFilePerPictureNamedAfterItReplacingAnOldOne) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  bio::ListXferParams_t params;
  params.address = Usb();
  // Direction 1 reads from the unit into files, 0 sends files to the unit.
  params.direction = 1;
  params.pictures = List(rig);
  params.folder = Folder();
  const Bytes old(3, 'x');
  // Three bytes that are no bitmap stand under a name the worker will use; reading Arrow.bmp below
  // succeeds only if they were replaced.
  win::SaveFileBytes(File("Arrow.bmp"), old.data(), old.size());
  bio::GpsXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_TRUE(m_ui.Messages().empty());
  // Done has to come directly before close, as the last two calls of a successful run.
  EXPECT_EQ(L"done", m_ui.calls[m_ui.calls.size() - 2]);
  EXPECT_EQ(L"close", m_ui.calls.back());
  EXPECT_TRUE(m_ui.Has(L"text 5883 " + Text(bio::kIdsReceivingPictures)));
  EXPECT_EQ(100, m_ui.positions.back());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Arrow.bmp", "Flag.bmp", "Splash.bmp"}), names);
  Bytes information, pixels;
  win::ReadBitmapFile(File("Arrow.bmp"), information, pixels);
  // Just the header and no colour table, which goes with the 24 found in the bit count at byte 14.
  EXPECT_EQ(40u, information.size());
  EXPECT_EQ(24, information[14]);
  EXPECT_EQ(3, biotest::ReadLe32(information, 4));  // orientation 1: the rows across
}

TEST_F(PictureWorkers, WritingAListWithAMissingFileNamesItOnceAndSendsNothing) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  const std::vector<bio::ImageInfo_t> images = List(rig);
  {
    // A complete reading run first puts a fitting file in place for every picture, so that the one
    // removed below is the sole reason for refusal.
    bio::ListXferParams_t read;
    read.address = Usb();
    read.direction = 1;
    read.pictures = images;
    read.folder = Folder();
    bio::GpsXferThreadProc(read, m_ui.Ui(), m_stop);
  }
  fs::remove(m_folder + "/Arrow.bmp");
  // Without this the done call of the reading run would still be there when its absence is
  // checked.
  m_ui.calls.clear();
  const std::size_t opened = FromHost(rig, 881);
  bio::ListXferParams_t params;
  params.address = Usb();
  params.direction = 0;
  params.pictures = images;
  params.folder = Folder();
  bio::GpsXferThreadProc(params, m_ui.Ui(), m_stop);
  // One message lists the unsuitable files, each on a line of its own after a tab, and ends with
  // the advice to choose others.
  EXPECT_EQ((std::vector<std::wstring>{L"message 0 " +
                                        Formatted(bio::kIdsFilesDoNotFit, L"\t" + File("Arrow.bmp") + L"\n") +
                                        Text(bio::kIdsChooseOtherFiles)}),
            m_ui.Messages());
  EXPECT_EQ(L"close", m_ui.calls.back());
  EXPECT_FALSE(m_ui.Has(L"done"));
  // Gives a packet that was sent after all the time to reach the log before its absence is
  // checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The reading run has already sent packets 881, so their number must merely not have grown.
  // Packet 885 may not occur at all, not even from reading.
  EXPECT_EQ(opened, FromHost(rig, 881));
  EXPECT_EQ(0u, FromHost(rig, 885));
}

TEST_F(PictureWorkers, AnEightBitFileForASixteenBitPictureShows8618And8617BeforeAnyTransferOpens) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  const std::vector<bio::ImageInfo_t> images = List(rig);
  bio::BitmapInfoHeader_t header;
  header.width = 3;
  header.height = 2;
  // The file itself is well formed: 3 by 2 pixels, a table of 256 * 4 = 1024 bytes and two rows
  // padded to 4 bytes. What is wrong is just its kind, 8 bits for a picture of 16.
  header.bitCount = 8;
  Bytes information;
  header.AppendTo(information);
  information.resize(40 + 1024, 0);
  win::WriteBitmapFile(File("eight.bmp"), information, Bytes(8, 0));
  bio::SingleXferParams_t params;
  params.address = Usb();
  params.direction = 0;
  params.picture = images[1];
  params.path = File("eight.bmp");
  bio::GpsSingleXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_EQ((std::vector<std::wstring>{L"message 0 " + Formatted(bio::kIdsFileDoesNotFit, params.path) +
                                        Text(bio::kIdsChooseOtherFiles)}),
            m_ui.Messages());
  EXPECT_EQ(L"close", m_ui.calls.back());
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Zero is right here without an earlier count, since fetching the list sends no packet 881.
  EXPECT_EQ(0u, FromHost(rig, 881));
}

TEST_F(PictureWorkers, AFewerBitPictureReadIntoAFileGoesBackUnchanged) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  const std::vector<bio::ImageInfo_t> images = List(rig);
  bio::SingleXferParams_t params;
  params.address = Usb();
  params.direction = 1;
  params.picture = images[0];
  params.path = File("splash.bmp");
  bio::GpsSingleXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_TRUE(m_ui.Has(L"text 5883 " + Text(bio::kIdsReceivingPicture)));
  // The same parameters serve for the way back, so the file just written is the one sent.
  params.direction = 0;
  bio::GpsSingleXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_TRUE(m_ui.Messages().empty());
  EXPECT_TRUE(m_ui.Has(L"text 5883 " + Text(bio::kIdsSendingPicture)));
  // The palette is the file waited for; the pixels are expected to be there by then. The assertion
  // also guards the dereferences below.
  ASSERT_TRUE(WaitForFile(rig, devsim::PicturePaletteFile(1)));
  // A fresh profile supplies the original bytes, independent of anything the run may have changed
  // in the rig.
  EXPECT_EQ(devsim::PictureUnitProfile().pictures[0].pixels, *rig.receiver.File(devsim::PicturePixelsFile(1)));
  EXPECT_EQ(devsim::PictureUnitProfile().pictures[0].palette, *rig.receiver.File(devsim::PicturePaletteFile(1)));
}

TEST_F(PictureWorkers, ACancelledRunIsNeitherMarkedDoneNorClosedByTheWorker) {
  ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
  const std::vector<bio::ImageInfo_t> images = List(rig);
  // The event is set before the worker starts, so it finds the stop request at its first look.
  // Done, close and messages must all stay away.
  m_stop.Set();
  bio::ListXferParams_t params;
  params.address = Usb();
  params.direction = 1;
  params.pictures = images;
  params.folder = Folder();
  bio::GpsXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_FALSE(m_ui.Has(L"done"));
  EXPECT_FALSE(m_ui.Has(L"close"));
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(PictureWorkers, UnitNamesBecomeOneSafeFileNameComponent) {
  struct Case {
    std::string name;
    std::wstring file;
  };
  // Empty names, the two dot names and names with a slash, a backslash or a control character give
  // way to the picture's id, here 7. The byte 0xE9 is taken as the character with that code. A
  // name that merely begins with dots is kept, because it cannot lead to another folder.
  for (const Case& c : {Case{"Splash", L"Splash.bmp"}, Case{"", L"image7.bmp"}, Case{".", L"image7.bmp"},
                        Case{"..", L"image7.bmp"}, Case{"../up", L"image7.bmp"}, Case{"a/b", L"image7.bmp"},
                        Case{"a\\b", L"image7.bmp"}, Case{"tab\there", L"image7.bmp"}, Case{"caf\xE9", L"caf\u00E9.bmp"},
                        Case{"..hidden", L"..hidden.bmp"}}) {
    bio::ImageInfo_t picture;
    picture.id = 7;
    picture.name = c.name;
    EXPECT_EQ(L"/f/" + c.file, bio::PictureFilePath(L"/f", picture)) << c.name;
    // A folder that already ends in a slash must not get a second one.
    EXPECT_EQ(L"/f/" + c.file, bio::PictureFilePath(L"/f/", picture)) << c.name;
  }
  devsim::Profile profile = devsim::PictureUnitProfile();
  // The same rule is now tried through a whole transfer. The first two pictures fall back to their
  // ids 1 and 2, while Flag keeps its name.
  profile.pictures[0].name = "../../escaped";
  profile.pictures[1].name = "";
  ioutest::UsbRig_t rig(profile);
  bio::ListXferParams_t params;
  params.address = Usb();
  params.direction = 1;
  params.pictures = List(rig);
  fs::create_directory(m_folder + "/inner");
  // From the inner folder, the two steps up in the name would end beside m_folder, which is where
  // the last check looks.
  params.folder = glo::FromUtf8(m_folder + "/inner");
  bio::GpsXferThreadProc(params, m_ui.Ui(), m_stop);
  EXPECT_TRUE(m_ui.Messages().empty());
  EXPECT_TRUE(fs::exists(m_folder + "/inner/image1.bmp"));
  EXPECT_TRUE(fs::exists(m_folder + "/inner/image2.bmp"));
  EXPECT_TRUE(fs::exists(m_folder + "/inner/Flag.bmp"));
  EXPECT_FALSE(fs::exists(fs::path(m_folder).parent_path() / "escaped.bmp"));
}

// The file's SHA-256 by the system's own tool.
std::string Sha256(const std::string& file) {
  // The tool prints the digest, blanks and then the file name, so the text is cut at the first
  // blank.
  const vdtest::ProgramResult_t run = vdtest::RunProgram({"sha256sum", file});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.output.substr(0, run.output.find(' '));
}

// A link planted in the chosen folder under a picture's name, pointing at a
// file outside it: the picture is not written through the link, the file it
// names keeps its bytes and the link stays as it was, for the list and for
// a single picture alike.
TEST_F(PictureWorkers, ALinkUnderAPicturesNameIsNotWrittenThroughAndTheFileErrorIsReported) {
  char pattern[] = "/tmp/bio-outside-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string outside = std::string(pattern) + "/precious.txt";
  for (const bool single : {false, true}) {
    SCOPED_TRACE(single ? "single picture" : "list");
    {
      std::ofstream(outside, std::ios::binary) << "the user's own file";
    }
    const std::string before = Sha256(outside);
    // The link of the first round is still there in the second, and create_symlink fails on a name
    // that exists.
    fs::remove(m_folder + "/Arrow.bmp");
    fs::create_symlink(outside, m_folder + "/Arrow.bmp");
    // Recorder and rig are new in each round, so that the count of reports below belongs to one
    // run.
    biotest::Recorder_t ui;
    ioutest::UsbRig_t rig(devsim::PictureUnitProfile());
    const std::vector<bio::ImageInfo_t> images = List(rig);
    if (single) {
      bio::SingleXferParams_t params;
      params.address = Usb();
      params.direction = 1;
      // This is a different picture from Arrow, which makes no difference: for a single transfer
      // the path decides the file, not the picture's name.
      params.picture = images.front();
      params.path = File("Arrow.bmp");
      bio::GpsSingleXferThreadProc(params, ui.Ui(), m_stop);
    } else {
      bio::ListXferParams_t params;
      params.address = Usb();
      params.direction = 1;
      params.pictures = images;
      params.folder = Folder();
      bio::GpsXferThreadProc(params, ui.Ui(), m_stop);
    }
    EXPECT_EQ(Sha256(outside), before);
    EXPECT_TRUE(fs::is_symlink(m_folder + "/Arrow.bmp"));
    EXPECT_EQ(fs::read_symlink(m_folder + "/Arrow.bmp"), fs::path(outside));
    // Reported as the file error it is, and not done.
    std::size_t reports = 0;
    // Searching backwards from position 0 can match at the very start alone, so this counts the
    // calls that begin with the word. The comparison adds 0 or 1.
    for (const std::wstring& call : ui.calls) reports += call.rfind(L"report ", 0) == 0;
    // The list run also gives a single report, not one for each picture in the list.
    EXPECT_EQ(reports, 1u);
    EXPECT_FALSE(ui.Has(L"done"));
  }
  fs::remove_all(pattern);
}

}  // namespace
