// Slave mode's logic over a fake transport: when views go out and to whom,
// the bytes of a view message, and what a received message does to the map.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Scale.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/link/MAP_SlaveModeScaleLink.h"
#include "mat/MAT_Units.h"

namespace {

// These two feed the refused messages below. A NaN compares false with everything, so a range
// check written as "below the minimum or above the maximum" would let it through, which is why it
// gets cases of its own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Semicircles per degree.
constexpr double kSemi = 2147483648.0 / 180.0;

// Stands in for the link to the sibling programs. It keeps a copy of what the manager sends, so a
// test can inspect the messages after the call, and Send reports success for every message.
class FakeTransport_t : public map::SiblingTransportIntf_t {
 public:
  struct Sent_t {
    std::string address;
    map::CopyData_t message;
    unsigned timeoutMs;
  };

  std::vector<map::SiblingEndpoint_t> GetEndpoints() override {
    // Counted so that a test can show that a manager with slave mode off does not even ask for the
    // endpoints.
    ++listed;
    return endpoints;
  }
  std::string GetOwnAddress() const override { return own; }
  bool Send(const std::string& address, const map::CopyData_t& message, unsigned timeoutMs) override {
    sent.push_back({address, message, timeoutMs});
    return true;
  }

  // Our own instance and, after it, the given titles (addresses "s0", ...).
  void Set(const std::vector<std::wstring>& titles, bool withOwn = true) {
    endpoints.clear();
    // Our own entry bears a title that would match as a sibling, so only its address can keep the
    // manager from sending to itself.
    if (withOwn) endpoints.push_back({own, L"Vardentis.100.0"});
    // The number in an address is the title's index, counting titles that are no siblings too: in
    // {"Notepad", "", "Voyander"} the last one is "s2".
    for (std::size_t i = 0; i < titles.size(); ++i) endpoints.push_back({"s" + std::to_string(i), titles[i]});
  }

  std::string own = "own";
  std::vector<map::SiblingEndpoint_t> endpoints;
  std::vector<Sent_t> sent;
  int listed = 0;
};

class ViewRecorder_t : public map::SlaveModeManagerListener_t {
 public:
  void OnSlaveModeChanged(const map::ProjectorView_t& view) override { views.push_back(view); }
  std::vector<map::ProjectorView_t> views;
};

// Takes degrees, while the position hands back whole semicircles from GetLatitude and
// GetLongitude. The altitude stays unset, which matters because it takes part in comparing
// centres.
map::ProjectorView_t View(double latitude, double longitude, double scale, double rotation = 0.0) {
  map::ProjectorView_t view;
  view.centre.SetLatitude(latitude);
  view.centre.SetLongitude(longitude);
  view.scale = scale;
  view.rotation = rotation;
  return view;
}

// Writes the lowest byte first by shifting, so the result does not depend on the byte order of the
// machine. 1.0 has the bits 0x3FF0000000000000 and becomes six zero bytes, then 0xF0 and 0x3F.
void PutDouble(std::vector<std::uint8_t>& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The inverse of PutDouble. A payload that is too short makes at() throw, which fails the test
// instead of reading past the end. Each byte is widened to 64 bits before the shift, since a shift
// by up to 56 would not fit an int.
double GetDouble(const std::vector<std::uint8_t>& in, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{in.at(offset + i)} << (8 * i);
  return std::bit_cast<double>(bits);
}

// A message as a sibling writes it: scale in millionths of a degree.
map::CopyData_t Message(std::uint32_t code, double latitude, double longitude, double scale) {
  // The payload is 24 bytes: latitude at offset 0, longitude at 8, scale at 16. Nothing is checked
  // here, so tests can also build messages with values that must be refused.
  map::CopyData_t message;
  message.code = code;
  PutDouble(message.data, latitude);
  PutDouble(message.data, longitude);
  PutDouble(message.data, scale);
  return message;
}

// Gives each test a manager of its own that is in slave mode, has one listener and sees one
// sibling. One view sent therefore means exactly one message.
class SlaveMode : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.SetTransport(&transport);
    manager.SetSlave(true);
    manager.AddListener(&recorder);
    transport.Set({L"Fellstow - Chart 1"});
  }

  FakeTransport_t transport;
  ViewRecorder_t recorder;
  // Declared last and so destroyed first, while the transport and the recorder it was given by
  // pointer still exist.
  map::SlaveModeManager_t manager;
};

TEST_F(SlaveMode, WithoutTheSwitchNothingIsSentAndNothingReceived) {
  manager.SetSlave(false);
  EXPECT_FALSE(manager.IsSlave());
  // This view differs from the starting one, so with the switch on it would have been sent.
  manager.OnScaleChanged(View(10, 20, 300));
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_EQ(transport.listed, 0);
  EXPECT_FALSE(manager.OnCopyData(Message(0, 1, 2, 3), View(0, 0, 100)));
  EXPECT_TRUE(recorder.views.empty());
  // The last view stays as it started.
  EXPECT_EQ(manager.GetLastView().scale, 2147483648.0);
  EXPECT_EQ(manager.GetLastView().centre, geo::Position_t());
  EXPECT_FALSE(manager.GetLastView().centre.GetAltitude().IsSet());
  EXPECT_EQ(manager.GetLastView().rotation, 0.0);
}

// The steps run in order on one manager, and each is judged against the view the step before left
// behind. The expected numbers are running totals, so a step that sends nothing repeats the number
// above it.
TEST_F(SlaveMode, OnlyAChangeOfCentreOrScaleIsSent) {
  struct Step_t {
    map::ProjectorView_t view;
    std::size_t sends;  // messages sent so far
  };
  // The first view always goes, even at the origin: no zoom step is 2^31.
  const map::ProjectorView_t first = View(0, 0, 1000.0);
  map::ProjectorView_t turned = first;
  turned.rotation = 45.0;
  map::ProjectorView_t high = first;
  high.centre.SetAltitudeMetres(100.0);
  const Step_t steps[] = {
      {first, 1},
      {first, 1},                       // the same again
      {turned, 1},                      // the view angle only
      {View(0, 0, 1000.0000001), 2},    // the scale, exactly compared
      {View(0, 0.0001, 1000.0000001), 3},  // the centre
      {high, 4},                        // an altitude makes another position
  };
  for (const Step_t& step : steps) {
    manager.OnScaleChanged(step.view);
    EXPECT_EQ(transport.sent.size(), step.sends);
    // The turned view shows this: it sends nothing, yet its 45 degrees are in the last view
    // afterwards.
    EXPECT_EQ(manager.GetLastView().rotation, step.view.rotation) << "the last view is taken either way";
  }
}

TEST_F(SlaveMode, SiblingsAreFoundByTheirNamesWhateverTheirCase) {
  struct Case_t {
    std::vector<std::wstring> titles;
    bool withOwn;
    std::vector<std::string> receivers;
  };
  // 95 + 6 = 101 characters. Within the first 99 only "TAVR" of the name is left, so it does not
  // match, whereas 93 + 6 = 99 still holds the whole name.
  const std::wstring longTitle = std::wstring(95, L'x') + L"TAVRIN";  // the name ends past 99 characters
  const Case_t cases[] = {
      {{}, true, {}},                                          // only ourselves
      {{L"Fellstow.4711.0"}, true, {"s0"}},                    // one sibling, one message
      {{L"quaymoor"}, true, {"s0"}},                           // lower case
      {{L"My kMap_Viewer 2"}, true, {"s0"}},                   // mixed case within the title
      {{L"Vardentis.200.0", L"DraftLy", L"KMapShop"}, true, {"s0", "s1", "s2"}},
      {{L"Notepad", L"", L"Voyander"}, true, {"s2"}},          // neither an unknown nor an empty name
      {{longTitle}, true, {}},
      {{std::wstring(93, L'x') + L"TAVRIN"}, true, {"s0"}},    // ends at 99 characters
      {{L"Fellstow"}, false, {}},                              // fewer than two found
  };
  for (const Case_t& c : cases) {
    // A new manager for each case, because the same view is used throughout: a manager that had
    // already taken it would see no change and send nothing.
    map::SlaveModeManager_t fresh;
    FakeTransport_t fake;
    fake.Set(c.titles, c.withOwn);
    fresh.SetTransport(&fake);
    fresh.SetSlave(true);
    fresh.OnScaleChanged(View(1, 2, 500));
    // The addresses are compared as a list, so the order of sending and a message sent twice to
    // one sibling both count.
    std::vector<std::string> receivers;
    for (const auto& sent : fake.sent) receivers.push_back(sent.address);
    EXPECT_EQ(receivers, c.receivers) << (c.titles.empty() ? std::string("none") : std::to_string(c.titles.size()));
  }
}

TEST_F(SlaveMode, AViewMessageCarriesTheCentreInDegreesAndTheScaleInMillionths) {
  const map::ProjectorView_t view = View(45.5, -120.25, 1234.5);
  manager.OnScaleChanged(view);
  ASSERT_EQ(transport.sent.size(), 1u);
  const FakeTransport_t::Sent_t& sent = transport.sent[0];
  EXPECT_EQ(sent.address, "s0");
  EXPECT_EQ(sent.timeoutMs, 2000u);
  EXPECT_EQ(sent.message.code, 0u);
  ASSERT_EQ(sent.message.data.size(), 24u);
  EXPECT_DOUBLE_EQ(GetDouble(sent.message.data, 0), view.centre.GetLatitude() / kSemi);
  EXPECT_DOUBLE_EQ(GetDouble(sent.message.data, 8), view.centre.GetLongitude() / kSemi);
  // Rounding to whole semicircles costs up to one unit, about 8.4e-8 degrees, so the original
  // degrees come back only within 1e-7.
  EXPECT_NEAR(GetDouble(sent.message.data, 0), 45.5, 1e-7);
  EXPECT_NEAR(GetDouble(sent.message.data, 8), -120.25, 1e-7);
  EXPECT_DOUBLE_EQ(GetDouble(sent.message.data, 16), 1234.5 / 11930464.711111112 * 1000000.0);
  // The first byte of the latitude is the lowest of its bits.
  EXPECT_EQ(sent.message.data[0], static_cast<std::uint8_t>(std::bit_cast<std::uint64_t>(view.centre.GetLatitude() / kSemi)));
}

// With a current scale of 800, code 33 doubles it to 1600, code 34 halves it to 400 and the other
// non-zero codes listed keep it. Only code 0 takes the scale of the message: 5 millionths of a
// degree are about 59.65 semicircles. The centre comes from the message in all cases.
TEST_F(SlaveMode, ActionCodesSetTheScaleAtTheSentCentre) {
  const map::ProjectorView_t current = View(-10, 30, 800.0, 12.5);
  struct Case_t {
    std::uint32_t code;
    double newScale;
  };
  const Case_t cases[] = {
      {0, 5.0 * kSemi / 1000000.0}, {33, 1600.0}, {34, 400.0}, {37, 800.0}, {38, 800.0},
      {39, 800.0},                  {40, 800.0}, {0xFFFFFFFFu, 800.0},      {0xFFFFFFFCu, 800.0},
  };
  for (const Case_t& c : cases) {
    // Emptied for each case, so that the count of one below means this message alone.
    recorder.views.clear();
    EXPECT_TRUE(manager.OnCopyData(Message(c.code, 51.5, -0.125, 5.0), current)) << c.code;
    ASSERT_EQ(recorder.views.size(), 1u) << c.code;
    const map::ProjectorView_t& view = recorder.views[0];
    EXPECT_DOUBLE_EQ(view.scale, c.newScale) << c.code;
    EXPECT_EQ(view.centre.GetLatitude(), geo::LatitudeFromDegrees(51.5));
    EXPECT_EQ(view.centre.GetLongitude(), geo::LongitudeFromDegrees(-0.125));
    // The message has no field for the angle, so it can only come from the current view passed in.
    EXPECT_EQ(view.rotation, 12.5) << "the view angle is kept";
  }
  // The recorder never reports back to the manager, so this shows that receiving a view does not
  // by itself pass it on to the siblings.
  EXPECT_TRUE(transport.sent.empty());
}

// A refused message returns false, tells no listener and leaves the manager not applying. The
// payload must be exactly 24 bytes, and a bad centre is refused for codes 33 and 37 as well as for
// 0.
TEST_F(SlaveMode, MalformedMessagesAreNotHandled) {
  const map::ProjectorView_t current = View(0, 0, 800.0);
  map::CopyData_t shortMessage = Message(0, 1, 2, 3);
  shortMessage.data.resize(16);
  map::CopyData_t longMessage = Message(0, 1, 2, 3);
  longMessage.data.push_back(0);
  struct Case_t {
    const char* what;
    map::CopyData_t message;
  };
  const Case_t cases[] = {
      {"16 bytes", shortMessage},
      {"25 bytes", longMessage},
      {"no payload", map::CopyData_t{0, {}}},
      {"code 35", Message(35, 1, 2, 3)},
      {"code 1", Message(1, 1, 2, 3)},
      {"code 41", Message(41, 1, 2, 3)},
      {"latitude beyond the pole", Message(0, 90.5, 2, 3)},
      {"latitude not a number", Message(0, kNaN, 2, 3)},
      {"latitude infinite", Message(33, -kInf, 2, 3)},
      {"longitude not a number", Message(0, 1, kNaN, 3)},
      {"longitude infinite", Message(37, 1, kInf, 3)},
      {"scale not a number", Message(0, 1, 2, kNaN)},
      {"scale infinite", Message(0, 1, 2, kInf)},
      {"scale 0", Message(0, 1, 2, 0.0)},
      {"scale below 0", Message(0, 1, 2, -3.0)},
      {"scale -0", Message(0, 1, 2, -0.0)},
      {"scale too large to convert", Message(0, 1, 2, std::numeric_limits<double>::max())},
  };
  for (const Case_t& c : cases) {
    EXPECT_FALSE(manager.OnCopyData(c.message, current)) << c.what;
  }
  EXPECT_TRUE(recorder.views.empty());
  EXPECT_FALSE(manager.IsApplying());
  // The extremes that are still views.
  EXPECT_TRUE(manager.OnCopyData(Message(0, -90, 179.999, 1e-300), current));
  // Latitudes of exactly 90 and -90 are accepted, and a longitude is wrapped instead of refused:
  // -540 + 360 = -180. A scale of 1e300 stays finite after the factor of about 11.93, while the
  // largest double overflows to infinity.
  EXPECT_TRUE(manager.OnCopyData(Message(0, 90, -540, 1e300), current));
  ASSERT_EQ(recorder.views.size(), 2u);
  EXPECT_EQ(recorder.views[1].centre.GetLongitude(), geo::LongitudeFromDegrees(-180.0));
}

// A listener that moves the map, whose scale tells the manager at once.
class EchoingListener_t : public map::SlaveModeManagerListener_t {
 public:
  explicit EchoingListener_t(map::SlaveModeManager_t& manager) : m_manager(manager) {}
  void OnSlaveModeChanged(const map::ProjectorView_t& view) override {
    // The manager must raise this flag before it tells its listeners, since the flag is what marks
    // the OnScaleChanged call on the next line as an echo.
    EXPECT_TRUE(m_manager.IsApplying());
    m_manager.OnScaleChanged(view);
    if (fail) throw std::runtime_error("listener failed");
  }
  bool fail = false;

 private:
  map::SlaveModeManager_t& m_manager;
};

TEST_F(SlaveMode, AReceivedViewIsNotSentBack) {
  EchoingListener_t echo(manager);
  manager.AddListener(&echo);
  EXPECT_TRUE(manager.OnCopyData(Message(0, 10, 10, 50), View(0, 0, 800)));
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_FALSE(manager.IsApplying());
  EXPECT_EQ(manager.GetLastView().scale, 2147483648.0) << "views met while applying are not taken";

  // A listener's failure passes on, and the manager goes on sending.
  echo.fail = true;
  // The flag has to be lowered when the exception passes through too. If it stayed up, the manager
  // would take later views for echoes, and the view sent below would never go out.
  EXPECT_THROW(manager.OnCopyData(Message(0, 11, 11, 50), View(0, 0, 800)), std::runtime_error);
  EXPECT_FALSE(manager.IsApplying());
  EXPECT_TRUE(transport.sent.empty());
  manager.OnScaleChanged(View(12, 12, 900));
  EXPECT_EQ(transport.sent.size(), 1u);
  // The listener is local to this test and dies before the fixture's manager, which would
  // otherwise keep a pointer to it.
  manager.RemoveListener(&echo);
}

// Removes another listener while it is told.
class RemovingListener_t : public map::SlaveModeManagerListener_t {
 public:
  // Changes the set of listeners while the manager is walking through it, so the walk must not
  // depend on an entry that may have just been removed.
  RemovingListener_t(map::SlaveModeManager_t& manager, map::SlaveModeManagerListener_t* other)
      : m_manager(manager), m_other(other) {}
  void OnSlaveModeChanged(const map::ProjectorView_t&) override {
    ++calls;
    m_manager.RemoveListener(m_other);
    m_manager.RemoveListener(this);
  }
  int calls = 0;

 private:
  map::SlaveModeManager_t& m_manager;
  map::SlaveModeManagerListener_t* m_other;
};

TEST_F(SlaveMode, Listeners) {
  EXPECT_THROW(manager.AddListener(nullptr), glo::Assert_t);
  ViewRecorder_t unknown;
  manager.RemoveListener(&unknown);  // ignored
  manager.AddListener(&recorder);    // held once
  EXPECT_TRUE(manager.OnCopyData(Message(0, 1, 1, 10), View(0, 0, 800)));
  EXPECT_EQ(recorder.views.size(), 1u);

  // Whichever of the two comes first in the set, neither is told after it
  // left, and both leave.
  ViewRecorder_t other;
  map::SlaveModeManager_t fresh;
  // This manager has no transport. Receiving a view works without one.
  fresh.SetSlave(true);
  RemovingListener_t remover(fresh, &other);
  fresh.AddListener(&other);
  fresh.AddListener(&remover);
  EXPECT_TRUE(fresh.OnCopyData(Message(0, 1, 1, 10), View(0, 0, 800)));
  EXPECT_EQ(remover.calls, 1);
  // The count is 1 if this listener came before the remover and 0 if it was removed before its
  // turn; both orders are valid.
  EXPECT_LE(other.views.size(), 1u);
  const std::size_t told = other.views.size();
  // Still true although nobody is registered any more: the result says that the message was
  // understood, not that someone was told.
  EXPECT_TRUE(fresh.OnCopyData(Message(0, 1, 1, 10), View(0, 0, 800)));
  EXPECT_EQ(remover.calls, 1);
  EXPECT_EQ(other.views.size(), told);
}

// The other tests here build managers of their own, so the shared one is still in its starting
// state whatever order they run in.
TEST_F(SlaveMode, TheProcessWideManagerStartsOff) {
  map::SlaveModeManager_t& instance = map::SlaveModeManager_t::Instance();
  EXPECT_EQ(&instance, &map::SlaveModeManager_t::Instance());
  EXPECT_FALSE(instance.IsSlave());
  EXPECT_EQ(instance.GetTransport(), nullptr);
  EXPECT_EQ(map::SlaveModeManager_t::GetSiblingNames().size(), 8u);
  EXPECT_EQ(map::SlaveModeManager_t::GetSiblingNames()[6], L"VARDENTIS");
}

// The link a map window keeps, over a real scale.
class SlaveModeLink : public SlaveMode {
 protected:
  // The tests below compare with the metric zoom table, so the unit setting must be metric before
  // a scale is built.
  void SetUp() override {
    SlaveMode::SetUp();
    mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  }
};

TEST_F(SlaveModeLink, AReceivedScaleSnapsToTheZoomStepsAndIsNotSentBack) {
  map::Scale_t scale(map::Scale_t::kUnturned, 5);
  // Connects both directions: received messages move the scale, and changes of the scale reach the
  // manager.
  map::SlaveModeScaleLink_t link(manager, scale);
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::Get(mat::kMetricDistance);

  // Halfway between two steps, a little towards the finer one.
  const double between = (table.GetScaleValue(3) * 0.51 + table.GetScaleValue(4) * 0.49);
  // Dividing by kSemi and multiplying by a million undoes the receiver's conversion, so the link
  // sees the value between the steps again and has to choose the nearer one, step 3.
  EXPECT_TRUE(link.OnCopyData(Message(0, 48.0, 11.0, between / kSemi * 1000000.0)));
  EXPECT_EQ(scale.GetStep(), 3u);
  EXPECT_EQ(scale.GetScale(), table.GetScaleValue(3));
  EXPECT_EQ(scale.GetCenter().GetLatitude(), geo::LatitudeFromDegrees(48.0));
  EXPECT_EQ(scale.GetCenter().GetLongitude(), geo::LongitudeFromDegrees(11.0));
  EXPECT_TRUE(transport.sent.empty());

  // Twice the scale it has now, then the step nearest to that.
  EXPECT_TRUE(link.OnCopyData(Message(33, 48.0, 11.0, 0.0)));
  const std::size_t out = table.GetNearestStep(2.0 * table.GetScaleValue(3));
  // Makes sure that doubling really left step 3; otherwise the next check would also pass if
  // nothing had happened.
  EXPECT_GT(out, 3u);
  EXPECT_EQ(scale.GetStep(), out);
  EXPECT_TRUE(transport.sent.empty());

  // The user zooms: that view goes out.
  scale.ZoomIn();
  ASSERT_EQ(transport.sent.size(), 1u);
  // Zooming in goes one step down in the table, so the message carries the scale of step out - 1.
  // That it is sent at all shows that the received views left sending switched on.
  EXPECT_DOUBLE_EQ(GetDouble(transport.sent[0].message.data, 16), table.GetScaleValue(out - 1) / kSemi * 1000000.0);
}

TEST_F(SlaveModeLink, LeavesTheScaleAndTheManagerWhenItGoes) {
  map::Scale_t scale(map::Scale_t::kUnturned, 5);
  {
    map::SlaveModeScaleLink_t link(manager, scale);
    scale.ZoomIn();
    EXPECT_EQ(transport.sent.size(), 1u);
  }
  // The scale outlives the link and still changes, but no longer has anyone to pass the change to
  // the manager.
  scale.ZoomIn();
  EXPECT_EQ(transport.sent.size(), 1u);
  recorder.views.clear();
  EXPECT_TRUE(manager.OnCopyData(Message(0, 1, 1, 10), View(0, 0, 800)));
  EXPECT_EQ(recorder.views.size(), 1u) << "only the link's own registration went";
}

}  // namespace
