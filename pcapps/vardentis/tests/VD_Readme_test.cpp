// The README promises what the scripts and the program do: its set-up
// commands run, the product command takes the verbs it names, and its
// table of files is what File Open and Save As offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the section under the heading, up to the next heading.
std::vector<std::string> Section(const std::string& heading) {
  std::vector<std::string> section;
  bool in = false;
  for (const std::string& line : Lines(vdtest::ReadFileBytes(vdtest::SourcePath("README.md")))) {
    if (line.rfind("## ", 0) == 0) {
      if (in) break;
      in = line == "## " + heading;
      continue;
    }
    if (in) section.push_back(line);
  }
  EXPECT_FALSE(section.empty()) << "no section " << heading;
  return section;
}

// The command lines the section shows (indented by four blanks).
std::vector<std::string> Commands(const std::string& heading) {
  std::vector<std::string> commands;
  for (const std::string& line : Section(heading))
    if (line.rfind("    ", 0) == 0) commands.push_back(line.substr(4));
  return commands;
}

TEST(Readme, TheSetUpCommandsAreTheScriptsAndAnswerHelp) {
  const std::vector<std::string> commands = Commands("Set-up");
  ASSERT_EQ(commands, (std::vector<std::string>{"tools/run.sh", "tools/test.sh"}));
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const vdtest::ProgramResult_t help = vdtest::RunProgram({vdtest::SourcePath(command).string(), "--help"});
    ASSERT_TRUE(help.started);
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_EQ(help.output.rfind("usage: " + command, 0), 0u) << help.output;
  }
}

TEST(Readme, TheProductCommandIsTheBuiltToolAndTakesTheVerbsNamed) {
  const std::vector<std::string> section = Section("Installing your map products");
  const std::vector<std::string> commands = Commands("Installing your map products");
  ASSERT_EQ(commands.size(), 1u);
  const std::string tool = "build/tools/products/vardentis-products";
  const std::string prefix = "sudo " + tool + " add ";
  ASSERT_EQ(commands[0].rfind(prefix, 0), 0u) << commands[0];
  const vdtest::ProgramResult_t help =
      vdtest::RunProgram({vdtest::BinaryPath(tool.substr(std::string("build/").size())).string(), "--help"});
  ASSERT_TRUE(help.started);
  EXPECT_EQ(help.exitCode, 0);
  // Every verb the text names in code quotes, as the usage writes it.
  std::string text;
  for (const std::string& line : section) text += line + " ";
  const std::regex quoted("`(list|add|remove)( <[^>`]*>)?`");
  int named = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it) {
    ++named;
    const std::string verb = (*it)[1];
    EXPECT_NE(help.output.find("vardentis-products " + verb), std::string::npos) << verb;
    const std::string argument = (*it)[2];
    if (!argument.empty()) {
      // "<name or number>" in the text is "<product name or number>" in the usage.
      const std::string words = argument.substr(2, argument.size() - 3);
      EXPECT_NE(help.output.find(verb + " <"), std::string::npos);
      EXPECT_NE(help.output.find(words + ">"), std::string::npos) << words;
    }
  }
  EXPECT_GE(named, 2);
}

TEST(Readme, EveryRowOfTheFilesTableIsWhatFileOpenAndSaveAsOffer) {
  vdapptest::FakeHost_t host;
  vd::Document_t document(host, vdb::Name_t(L""), 32);
  // With data, Save As offers the exports too.
  document.GetDatabase().InsertWaypoint(vdapptest::Wpt(L"Home"), vdb::Waypoint_t{geo::Position_t(100, 1000)});
  document.GetDatabase().EndTransaction();
  const std::string open = glo::ToUtf8(document.GetOpenFilter());
  const std::string save = glo::ToUtf8(document.GetSaveAsFilter(document.GetSaveAsFormats()));

  const std::regex row(R"(^\| ([^|]+) \| `\.([a-z0-9]+)` \| (yes|no)[^|]* \| (yes|no)[^|]* \|$)");
  int rows = 0;
  for (const std::string& line : Section("Files it opens and saves")) {
    if (line.rfind("| ", 0) != 0 || line.find("| format |") == 0) continue;
    std::smatch m;
    if (line.find("---") != std::string::npos) continue;
    if (!std::regex_match(line, m, row)) {
      // The second table (other files) has two columns.
      if (std::count(line.begin(), line.end(), '|') == 3) break;
      ADD_FAILURE() << "a row the test cannot read: " << line;
      continue;
    }
    ++rows;
    SCOPED_TRACE(line);
    const std::string pattern = "|*." + m[2].str() + "|";
    EXPECT_EQ(open.find(pattern) != std::string::npos, m[3] == "yes") << open;
    EXPECT_EQ(save.find(pattern) != std::string::npos, m[4] == "yes") << save;
  }
  EXPECT_GE(rows, 7);
}

}  // namespace
