#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PWY_CommandLineInfo.h"

namespace {

// Parses the parameters as the program's arguments ("/x" and "-x" are
// switches); false when the line has an error.
bool Parse(const std::vector<std::string>& parameters, app::CommandLineInfo_t& info) {
  std::vector<const char*> argv{"pellworthy"};
  for (const std::string& p : parameters) argv.push_back(p.c_str());
  try {
    info.ParseArguments(static_cast<int>(argv.size()), argv.data());
    return true;
  } catch (const app::ParseError_t&) {
    return false;
  }
}

TEST(CommandLine, WhatEachLineGivesOrThatItIsAnError) {
  struct Case_t {
    std::vector<std::string> line;
    bool valid;
  };
  const Case_t cases[] = {
      {{"/AUTORUN", "usb"}, true},
      {{"/Autorun", "Com1"}, false},
      {{"/checksum_check", "chk=4660"}, false},
      {{"/checksum_check", "rgn=0x1A", "chk=4660"}, true},
      {{"/checksum_check", "rgn=5", "/debug"}, false},
      {{"/Upload_file", "rgn=50"}, false},
      {{"/Upload_file", "path=update.img", "rgn=49"}, true},
      {{"/Sacrifice_maps", "rgn=ab"}, false},
      {{"a.rgn", "b.rgn"}, false},
      {{"?"}, true},
      {{"a.rgn", "/Offline"}, true},
      {{"/frobnicate"}, false},
      // An absolute path is a plain parameter, not a switch.
      {{"/media/unit/update.rgn"}, true},
      {{"/Autorun", "USB", "/media/unit/update.rgn"}, true},
      {{"/media/a.rgn", "/media/b.rgn"}, false},
      {{"-i", "-k", "/h"}, true},
      // Numbers the type cannot hold are refused, never wrapped.
      {{"/Sacrifice_maps", "rgn=70000"}, false},
      {{"/Sacrifice_maps", "rgn=-1"}, false},
      {{"/checksum_check", "RGN=3", "CHK=0xFFFFFFFF"}, true},
      {{"/checksum_check", "rgn=3", "chk=0x100000000"}, false},
      {{"/Offline", "folder"}, false},
      {{"/Offline", "PATH=/media/updates"}, true},
  };
  for (const Case_t& c : cases) {
    std::string text;
    for (const std::string& p : c.line) text += p + " ";
    SCOPED_TRACE(text);
    app::CommandLineInfo_t info;
    EXPECT_EQ(Parse(c.line, info), c.valid);
  }
}

TEST(CommandLine, TheOptionsTakeTheirValues) {
  app::CommandLineInfo_t info;
  ASSERT_TRUE(Parse({"/AUTORUN", "usb", "/checksum_check", "rgn=0x1A", "chk=4660", "/checksum_check", "rgn=26", "chk=7",
                     "/checksum_check", "rgn=3", "chk=12abc", "/Sacrifice_maps", "rgn=0x31", "/i", "/debug",
                     "folder/updates", "/Offline"},
                    info));
  EXPECT_EQ(info.autoRun.Get(), app::CommandLineInfo_t::AutoRunMode_t::kUsb);
  // A second entry of one region replaces the first; digits then letters
  // give the digits' value.
  EXPECT_EQ(info.checksums, (std::map<std::uint16_t, std::uint32_t>{{3, 12}, {26, 7}}));
  EXPECT_EQ(info.mapsRegion.Get(), 0x31);
  EXPECT_TRUE(info.iFlag);
  EXPECT_TRUE(info.debug);
  EXPECT_FALSE(info.kFlag);
  EXPECT_FALSE(info.help);
  EXPECT_EQ(info.fileArgument, "folder/updates");
  // The Offline switch last: the flag without a folder (the program's own).
  EXPECT_TRUE(info.offline);
  EXPECT_FALSE(info.offlinePath.IsSet());

  app::CommandLineInfo_t upload;
  ASSERT_TRUE(Parse({"/Upload_file", "path=maps/gmapsupp.img", "RGN=77", "?"}, upload));
  EXPECT_EQ(upload.uploadRegion.Get(), 77);
  EXPECT_EQ(upload.uploadPath.Get(), "maps/gmapsupp.img");
  EXPECT_TRUE(upload.help);
  EXPECT_TRUE(upload.fileArgument.empty());

  // A switch still waiting for its value at the end keeps what it had.
  app::CommandLineInfo_t last;
  ASSERT_TRUE(Parse({"/Autorun"}, last));
  EXPECT_FALSE(last.autoRun.IsSet());
}

TEST(CommandLine, NumbersAreDecimalOrHexadecimalAfter0x) {
  EXPECT_EQ(app::ParseNumber16("0x1A", __FILE__, __LINE__), 26);
  EXPECT_EQ(app::ParseNumber16("0XfF", __FILE__, __LINE__), 255);
  EXPECT_EQ(app::ParseNumber16("65535", __FILE__, __LINE__), 65535);
  EXPECT_EQ(app::ParseNumber32("4660xyz", __FILE__, __LINE__), 4660u);
  for (const char* bad : {"", "0x", "x1", "65536", " 1"})
    EXPECT_THROW(app::ParseNumber16(bad, __FILE__, __LINE__), glo::BadNumberFormat_t) << bad;
}

}  // namespace
