// The sockets through which running programs exchange their views: the
// private folder, finding the running ones, datagrams in and out, whose
// datagrams are taken, and two slave-mode managers following each other.

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/geometry/MAP_Scale.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/link/MAP_SlaveModeScaleLink.h"
#include "map/link/pc/MAP_SiblingSockets.h"
#include "mat/MAT_Units.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvSaver_t {
 public:
  explicit EnvSaver_t(const char* name) : m_name(name) {
    if (const char* v = std::getenv(name)) m_old = v;
  }
  ~EnvSaver_t() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

unsigned ModeOf(const fs::path& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return ~0u;
  return st.st_mode & 07777;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

// A socket file whose program has ended: bound, then closed.
void LeaveEndedSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  const sockaddr_un address = AddressOf(path);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// Sends raw bytes, with the credentials given or none of our own.
int SendRaw(const std::string& path, const std::string& bytes, std::optional<ucred> credentials = std::nullopt) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address = AddressOf(path);
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  msghdr header{};
  header.msg_name = &address;
  header.msg_namelen = sizeof address;
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  if (credentials) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_CREDENTIALS;
    c->cmsg_len = CMSG_LEN(sizeof(ucred));
    std::memcpy(CMSG_DATA(c), &*credentials, sizeof(ucred));
  }
  const ssize_t sent = sendmsg(fd, &header, 0);
  const int error = errno;
  close(fd);
  return sent < 0 ? error : 0;
}

class SiblingSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    context = g_main_context_new();
    folderPath = vdtest::MakeTempDir("views");
    fs::permissions(folderPath, fs::perms::owner_all, fs::perm_options::replace);
    folder = folderPath.string() + "/";
  }
  void TearDown() override { g_main_context_unref(context); }

  std::unique_ptr<map::SiblingSockets_t> Open(const std::string& name) {
    return std::make_unique<map::SiblingSockets_t>(
        folder, name, [this](const map::CopyData_t& m) { received.push_back(m); }, context);
  }
  // Runs what the loop has ready; datagrams are queued by the time a send
  // returns.
  void Pump() {
    for (int i = 0; i < 8; ++i) g_main_context_iteration(context, FALSE);
  }
  static std::vector<std::string> Addresses(const std::vector<map::SiblingEndpoint_t>& endpoints) {
    std::vector<std::string> addresses;
    for (const auto& e : endpoints) addresses.push_back(e.address);
    return addresses;
  }

  GMainContext* context = nullptr;
  fs::path folderPath;
  std::string folder;
  std::vector<map::CopyData_t> received;
};

TEST_F(SiblingSockets, TheRuntimeFolderIsPrivate) {
  EnvSaver_t runtime("XDG_RUNTIME_DIR");
  EnvSaver_t tmp("TMPDIR");
  const fs::path base = vdtest::MakeTempDir("runtime");
  setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  EXPECT_EQ(map::SiblingSockets_t::GetRuntimeFolder(), base.string() + "/korvex-views/");
  EXPECT_EQ(ModeOf(base / "korvex-views"), 0700u);

  // One that others could enter is closed to them.
  fs::permissions(base / "korvex-views", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec | fs::perms::others_write);
  map::SiblingSockets_t::GetRuntimeFolder();
  EXPECT_EQ(ModeOf(base / "korvex-views"), 0700u);

  // A link in its place is not followed.
  const fs::path elsewhere = vdtest::MakeTempDir("elsewhere");
  const fs::path linked = vdtest::MakeTempDir("linked");
  fs::create_directory_symlink(elsewhere, linked / "korvex-views");
  setenv("XDG_RUNTIME_DIR", linked.c_str(), 1);
  EXPECT_THROW(map::SiblingSockets_t::GetRuntimeFolder(), win::FileError_t);

  // Without a usable runtime folder, the private temporary folder serves.
  const fs::path temp = vdtest::MakeTempDir("temp");
  setenv("TMPDIR", temp.c_str(), 1);
  for (const char* value : {"relative/run", ""}) {
    setenv("XDG_RUNTIME_DIR", value, 1);
    const std::string expected = temp.string() + "/korvex-" + std::to_string(geteuid()) + "/views/";
    EXPECT_EQ(map::SiblingSockets_t::GetRuntimeFolder(), expected) << value;
    EXPECT_EQ(ModeOf(expected), 0700u);
  }
}

TEST_F(SiblingSockets, NamesAndTheOwnSocket) {
  const std::string name = map::SiblingSockets_t::MakeName("Vardentis");
  const std::string prefix = "Vardentis." + std::to_string(getpid()) + ".";
  EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  EXPECT_NE(map::SiblingSockets_t::MakeName("Vardentis"), name);

  std::string path;
  {
    auto own = Open(name);
    path = own->GetPath();
    EXPECT_EQ(path, folder + name);
    EXPECT_EQ(own->GetOwnAddress(), name);
    EXPECT_TRUE(fs::is_socket(path));
    ASSERT_EQ(own->GetEndpoints().size(), 1u);
    EXPECT_EQ(own->GetEndpoints()[0].title, std::wstring(name.begin(), name.end()));
  }
  EXPECT_FALSE(fs::exists(path)) << "a closed instance removes its socket";

  // A socket left under our name by an ended process is replaced.
  LeaveEndedSocket(folder + "Vardentis.1.0");
  EXPECT_NO_THROW(Open("Vardentis.1.0"));

  for (const std::string& bad : {std::string("a/b"), std::string(".."), std::string(), std::string(200, 'V')}) {
    EXPECT_THROW(Open(bad), win::Error_t) << bad;
  }
}

TEST_F(SiblingSockets, EndedInstancesAndForeignEntriesAreSkipped) {
  auto own = Open("Vardentis.10.0");
  auto sibling = Open("Fellstow.11.0");
  LeaveEndedSocket(folder + "Quaymoor.12.0");
  LeaveEndedSocket(folder + "Tavrin.13.0");
  vdtest::WriteFileBytes(folderPath / "Draftly.txt", "not a socket");
  fs::create_symlink(sibling->GetPath(), folderPath / "Voyander.link");
  fs::create_directory(folderPath / "Kmapshop.dir");
  if (geteuid() == 0) {
    // A socket of another user (only root can leave one here).
    auto foreign = std::make_unique<map::SiblingSockets_t>(folder, "Fellstow.99.0", nullptr, context);
    ASSERT_EQ(chown(foreign->GetPath().c_str(), 65534, 65534), 0);
    EXPECT_EQ(Addresses(own->GetEndpoints()), (std::vector<std::string>{"Fellstow.11.0", "Vardentis.10.0"}));
    EXPECT_TRUE(fs::exists(foreign->GetPath()));
  }
  EXPECT_EQ(Addresses(own->GetEndpoints()), (std::vector<std::string>{"Fellstow.11.0", "Vardentis.10.0"}));
  EXPECT_FALSE(fs::exists(folderPath / "Quaymoor.12.0")) << "an ended instance's socket is removed";
  EXPECT_FALSE(fs::exists(folderPath / "Tavrin.13.0"));
  EXPECT_TRUE(fs::exists(folderPath / "Draftly.txt")) << "what is not ours to judge stays";

  // One that ends between finding and sending.
  LeaveEndedSocket(folder + "Tavrin.14.0");
  EXPECT_FALSE(own->Send("Tavrin.14.0", map::CopyData_t{0, {1}}, 100));
  EXPECT_FALSE(fs::exists(folderPath / "Tavrin.14.0"));
  EXPECT_FALSE(own->Send("Gone.15.0", map::CopyData_t{0, {1}}, 100));
  EXPECT_FALSE(own->Send("../Fellstow.11.0", map::CopyData_t{0, {1}}, 100));
}

TEST_F(SiblingSockets, DatagramsCarryTheCodeThenThePayload) {
  auto own = Open("Vardentis.20.0");
  auto sibling = Open("Fellstow.21.0");
  map::CopyData_t view{0, std::vector<std::uint8_t>(24, 7)};
  ASSERT_TRUE(sibling->Send("Vardentis.20.0", view, 2000));
  ASSERT_TRUE(sibling->Send("Vardentis.20.0", map::CopyData_t{0xFFFFFFFCu, {1, 2}}, 2000));
  EXPECT_TRUE(received.empty()) << "only the loop reads";
  Pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].code, 0u);
  EXPECT_EQ(received[0].data, view.data);
  EXPECT_EQ(received[1].code, 0xFFFFFFFCu);
  EXPECT_EQ(received[1].data, (std::vector<std::uint8_t>{1, 2}));

  // The code is little-endian; shorter than a code is nothing; a long one
  // is cut, but never to the 24 bytes of a view.
  received.clear();
  ASSERT_EQ(SendRaw(own->GetPath(), std::string("\x21\0\0\0", 4)), 0);
  ASSERT_EQ(SendRaw(own->GetPath(), "abc"), 0);
  ASSERT_EQ(SendRaw(own->GetPath(), std::string(4 + 500, 'x')), 0);
  Pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].code, 33u);
  EXPECT_TRUE(received[0].data.empty());
  EXPECT_GT(received[1].data.size(), 24u);
}

TEST_F(SiblingSockets, OnlyDatagramsOfOurUserAreTaken) {
  auto own = Open("Vardentis.30.0");
  const std::string view(28, '\0');
  ucred ours{getpid(), geteuid(), getegid()};
  ASSERT_EQ(SendRaw(own->GetPath(), view, ours), 0);
  Pump();
  EXPECT_EQ(received.size(), 1u);

  // Only a privileged sender can name another user.
  ucred other{getpid(), 65534, 65534};
  const int error = SendRaw(own->GetPath(), view, other);
  if (error == EPERM) GTEST_SKIP() << "this process may not send as another user";
  ASSERT_EQ(error, 0);
  Pump();
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(SiblingSockets, ASendGivesUpWhenTheReceiverDoesNotRead) {
  auto own = Open("Vardentis.40.0");
  // Never read: its loop never runs.
  GMainContext* idle = g_main_context_new();
  auto deaf = std::make_unique<map::SiblingSockets_t>(folder, "Fellstow.41.0", nullptr, idle);
  bool gaveUp = false;
  for (int i = 0; i < 100000 && !gaveUp; ++i) gaveUp = !own->Send("Fellstow.41.0", map::CopyData_t{0, {1}}, 20);
  EXPECT_TRUE(gaveUp);
  EXPECT_TRUE(fs::exists(deaf->GetPath())) << "a busy program has not ended";
  deaf.reset();
  g_main_context_unref(idle);
}

TEST_F(SiblingSockets, AReceiverFailureDoesNotStopTheReading) {
  int calls = 0;
  map::SiblingSockets_t own(folder, "Vardentis.50.0",
                            [&](const map::CopyData_t&) {
                              ++calls;
                              throw std::runtime_error("receiver failed");
                            },
                            context);
  auto sibling = Open("Fellstow.51.0");
  sibling->Send("Vardentis.50.0", map::CopyData_t{0, {}}, 2000);
  sibling->Send("Vardentis.50.0", map::CopyData_t{0, {}}, 2000);
  Pump();
  EXPECT_EQ(calls, 2);
}

// Two programs in slave mode, each with its own scale, manager and socket.
struct Program_t {
  Program_t(const std::string& folder, const std::string& name, GMainContext* context)
      : scale(map::Scale_t::kUnturned, 5), link(manager, scale) {
    sockets = std::make_unique<map::SiblingSockets_t>(
        folder, name, [this](const map::CopyData_t& m) { handled.push_back(link.OnCopyData(m)); }, context);
    manager.SetTransport(sockets.get());
    manager.SetSlave(true);
  }
  ~Program_t() { manager.SetTransport(nullptr); }

  map::SlaveModeManager_t manager;
  map::Scale_t scale;
  map::SlaveModeScaleLink_t link;
  std::unique_ptr<map::SiblingSockets_t> sockets;
  std::vector<bool> handled;
};

TEST_F(SiblingSockets, TwoProgramsFollowEachOther) {
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  Program_t first(folder, "Vardentis.60.0", context);
  Program_t second(folder, "Tavrin.61.0", context);

  geo::Position_t centre;
  centre.SetLatitude(47.25);
  centre.SetLongitude(8.5);
  first.scale.SetCenter(centre);
  Pump();
  ASSERT_EQ(second.handled, (std::vector<bool>{true}));
  EXPECT_EQ(second.scale.GetCenter(), centre);
  EXPECT_EQ(second.scale.GetScale(), first.scale.GetScale());
  EXPECT_TRUE(first.handled.empty()) << "the view that arrived was not sent back";

  second.scale.ZoomOut();
  second.scale.ZoomOut();
  Pump();
  EXPECT_EQ(first.handled.size(), 2u);
  EXPECT_EQ(first.scale.GetStep(), second.scale.GetStep());
  EXPECT_EQ(first.scale.GetCenter(), centre);
  EXPECT_EQ(second.handled.size(), 1u);

  // Without the switch, neither sends nor takes.
  second.manager.SetSlave(false);
  first.scale.ZoomIn();
  second.scale.ZoomIn();
  Pump();
  EXPECT_EQ(second.handled.size(), 2u);
  EXPECT_FALSE(second.handled.back());
  EXPECT_EQ(first.handled.size(), 2u);
  EXPECT_EQ(second.scale.GetScale(), first.scale.GetScale()) << "each zoomed on its own";
}

}  // namespace
