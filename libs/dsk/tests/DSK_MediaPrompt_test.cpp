// Waiting for a medium: when the user is asked, what Cancel and OK lead to,
// and the message box that asks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsk/DSK_MediaResolver.h"
#include "dsk/pc/DSK_MediaPrompter.h"
#include "fil/FIL_FileError.h"
#include "win/WIN_MessageBox.h"

namespace {

// Drives the media resolver through TryAgain with a scripted user, drive and clock, then checks
// the prompter itself against a recording message box. Make wires a resolver to the fixture, whose
// vectors collect the prompts and sleeps that the tests count. The clock and the recorded boxes
// are globals that outlive a single test, so Make and the prompter test reset them before use.
struct Asked_t {
  std::wstring message, drive;
};

// Keeps references, not copies: prompts land in the fixture's vector after the resolver has taken
// ownership of the prompter, and a changed answer counts from the next prompt. The fixture must
// outlive it.
class ScriptedPrompter_t : public dsk::MediaPrompterIntf_t {
 public:
  ScriptedPrompter_t(std::vector<Asked_t>& asked, const int& answer) : m_asked(asked), m_answer(answer) {}
  int Prompt(const std::wstring& message, const std::wstring& drive) override {
    m_asked.push_back({message, drive});
    return m_answer;
  }

 private:
  std::vector<Asked_t>& m_asked;
  const int& m_answer;
};

std::uint32_t g_resolverNow = 0;
std::uint32_t ResolverClock() { return g_resolverNow; }

// A resolver on a fake machine: the drive of every path is the given one,
// time passes only while the resolver sleeps.
class Resolver : public ::testing::Test {
 protected:
  dsk::MediaResolver_t Make(const std::wstring& prompt, unsigned driveType,
                            const std::wstring& mountPoint = L"/media/u/CARD/") {
    // Restarts the global clock, so that each resolver begins at 1000 whatever earlier tests
    // slept.
    g_resolverNow = 1000;
    dsk::MediaResolver_t::System_t system;
    // Captures by value because the resolver calls this after Make has returned and its parameters
    // are gone.
    system.driveOf = [driveType, mountPoint](const std::wstring&) {
      return win::DriveOfPath_t{mountPoint, driveType};
    };
    system.ticks = &ResolverClock;
    // Advancing the clock by the requested time lets a 20 second wait run instantly and with exact
    // counts.
    system.sleep = [this](unsigned ms) {
      sleeps.push_back(ms);
      g_resolverNow += ms;
    };
    return dsk::MediaResolver_t(prompt, std::make_unique<ScriptedPrompter_t>(asked, answer), system);
  }

  std::vector<Asked_t> asked;
  std::vector<unsigned> sleeps;
  int answer = win::kIdOk;
};

TEST_F(Resolver, OnlyRemovableAndOpticalDrivesWithAPromptAreWaitedFor) {
  struct Case_t {
    const wchar_t* prompt;
    unsigned type;
    const wchar_t* mountPoint;
    bool waits;
  };
  const Case_t cases[] = {
      {L"Insert %s", win::kDriveRemovable, L"/media/u/CARD/", true},
      {L"Insert %s", win::kDriveCdrom, L"/media/cdrom/", true},
      {L"Insert %s", win::kDriveFixed, L"/", false},
      {L"Insert %s", win::kDriveRemote, L"/mnt/share/", false},
      {L"Insert %s", win::kDriveUnknown, L"", false},
      {L"", win::kDriveRemovable, L"/media/u/CARD/", false},
  };
  for (const Case_t& c : cases) {
    asked.clear();
    dsk::MediaResolver_t resolver = Make(c.prompt, c.type, c.mountPoint);
    // The return value and the prompt count go together here: true comes after exactly one prompt
    // answered OK, false comes without any prompt.
    EXPECT_EQ(resolver.TryAgain(std::wstring(c.mountPoint) + L"maps/x.img"), c.waits) << c.mountPoint;
    EXPECT_EQ(asked.size(), c.waits ? 1u : 0u) << c.mountPoint;
  }
}

TEST_F(Resolver, CancelMakesTheMediumUnavailableWithItsDrive) {
  // A box that could not be shown answers 0: waiting unasked would never end.
  for (int notOk : {int(win::kIdCancel), 0}) {
    // Both rounds share the vector, so the count of 1 below holds only if it starts empty.
    asked.clear();
    answer = notOk;
    dsk::MediaResolver_t resolver = Make(L"Please insert the disk into drive %s.", win::kDriveRemovable);
    try {
      resolver.TryAgain(L"/media/u/CARD/maps/00001234.img");
      // Reached only if TryAgain returns instead of throwing; FAIL then leaves the test.
      FAIL();
    } catch (const fil::MediaUnavailable_t& e) {
      EXPECT_EQ(e.GetMessage(), L"Drive: /media/u/CARD/");
    }
    ASSERT_EQ(asked.size(), 1u);
    // The prompter receives the text with %s still in it and the drive separately; filling it in
    // is the prompter's job.
    EXPECT_EQ(asked[0].message, L"Please insert the disk into drive %s.");
    EXPECT_EQ(asked[0].drive, L"/media/u/CARD/");
  }
}

TEST_F(Resolver, AfterOkItRetriesQuietlyForTwentySecondsThenAsksAgain) {
  dsk::MediaResolver_t resolver = Make(L"Insert %s", win::kDriveRemovable);
  const std::wstring path = L"/media/u/CARD/x.img";
  ASSERT_TRUE(resolver.TryAgain(path));
  ASSERT_EQ(asked.size(), 1u);
  // Each quiet retry sleeps 30 ms; once 20000 ms have passed (after 667
  // sleeps) the next failure asks again.
  int quiet = 0;
  // The limit of 1000 ends the loop should the second prompt never come.
  while (asked.size() == 1 && quiet < 1000) {
    ASSERT_TRUE(resolver.TryAgain(path));
    ++quiet;
  }
  EXPECT_EQ(asked.size(), 2u);
  // 666 sleeps make 19980 ms, still under the limit; the 667th makes 20010 ms. Call 668 therefore
  // asks instead of sleeping, which leaves one sleep fewer than calls.
  EXPECT_EQ(quiet, 668);
  EXPECT_EQ(sleeps.size(), 667u);
  for (unsigned ms : sleeps) ASSERT_EQ(ms, 30u);

  // A success in between ends the wait: the next failure asks at once.
  resolver.Succeeded();
  ASSERT_TRUE(resolver.TryAgain(path));
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(sleeps.size(), 667u);
}

TEST_F(Resolver, AskingWithoutAPrompterIsAFailedCheck) {
  dsk::MediaResolver_t::System_t system = dsk::MediaResolver_t::System_t::Default();
  // An optical drive and a non-empty prompt take the resolver as far as asking, where the null
  // prompter matters.
  system.driveOf = [](const std::wstring&) { return win::DriveOfPath_t{L"/media/cdrom/", win::kDriveCdrom}; };
  dsk::MediaResolver_t resolver(L"Insert %s", nullptr, system);
  EXPECT_THROW(resolver.TryAgain(L"/media/cdrom/a.img"), glo::Assert_t);
}

struct ShownBox_t {
  win::WindowHandle_t owner;
  std::wstring text, caption;
  unsigned style;
};
std::vector<ShownBox_t> g_shownMediaBoxes;
int g_mediaBoxAnswer = win::kIdCancel;

// Stands in for the system's box; it has no fixture to reach, so both its record and its answer
// are globals.
int RecordMediaBox(win::WindowHandle_t owner, const std::wstring& text, const std::wstring& caption, unsigned style) {
  g_shownMediaBoxes.push_back({owner, text, caption, style});
  return g_mediaBoxAnswer;
}

TEST(MediaPrompter, ShowsTheTextWithTheDriveInAWarningBoxWithOkAndCancel) {
  g_shownMediaBoxes.clear();
  win::SetMessageBoxFunction(&RecordMediaBox);
  dsk::MediaPrompter_t prompter;
  for (int answer : {win::kIdCancel, win::kIdOk}) {
    g_mediaBoxAnswer = answer;
    EXPECT_EQ(prompter.Prompt(L"Put \" Topo\" into drive %s, not %s.", L"/media/u/CARD/"), answer);
  }
  // Removed before the checks, as a failing ASSERT_EQ leaves the test at once and would keep the
  // recorder installed.
  win::SetMessageBoxFunction(nullptr);
  ASSERT_EQ(g_shownMediaBoxes.size(), 2u);
  const ShownBox_t& box = g_shownMediaBoxes[0];
  EXPECT_EQ(box.owner, nullptr);
  // Only the first %s is replaced; the second, and the quotes with their inner space, stay as
  // given.
  EXPECT_EQ(box.text, L"Put \" Topo\" into drive /media/u/CARD/, not %s.");
  EXPECT_EQ(box.caption, L"Disk Not In Drive");
  // Buttons and icon are numbers in their own four-bit fields, so each field is compared whole,
  // while the last check tests single flags.
  EXPECT_EQ(box.style & 0xFu, win::kMbOkCancel);
  EXPECT_EQ(box.style & 0xF0u, win::kMbIconWarning);
  EXPECT_EQ(box.style & (win::kMbTopmost | win::kMbTaskModal), win::kMbTopmost | win::kMbTaskModal);
}

}  // namespace
