// Recognising XML files by content.

#include <gtest/gtest.h>

#include <string>

#include "support/TestEnv.h"
#include "xml/XML_IsXmlFile.h"

namespace {

std::string NestedElements(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// The whole document has to read, not just its head: "cut short" opens with a proper declaration
// and is still false. Breaking its own DTD or nesting 600 deep also makes the answer false.
TEST(IsXmlFile, WellFormedDocumentsOnly) {
  struct Case_t {
    const char* name;
    std::string bytes;
    bool xml;
  };
  // The magic is built with an explicit length because it contains zero bytes; from the bare
  // literal the string would end after 5 of the 8.
  const Case_t cases[] = {
      {"gpx naming its schema",
       "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://x.invalid/gpx.xsd\"><wpt lat=\"1\" "
       "lon=\"2\"/></gpx>",
       true},
      {"no declaration", "<a><b/></a>", true},
      {"cut short", "<?xml version=\"1.0\"?><a><b></a>", false},
      {"document magic", std::string("VdRc\x01\x00\x00\x00", 8), false},
      {"empty", "", false},
      {"text", "just some words\n", false},
      {"invalid by its own document type", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a><b/></a>", false},
      {"valid by its own document type", "<!DOCTYPE a [<!ELEMENT a (b)*><!ELEMENT b EMPTY>]><a><b/><b/></a>", true},
      {"nested past the parser's bound", NestedElements(600), false},
      {"an undeclared prefix", "<p:a/>", false},
  };
  const auto dir = vdtest::MakeTempDir("isxml");
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // The extension is the same for every case, so the answer can come only from the content.
    const auto path = dir / (std::string(c.name) + ".x");
    vdtest::WriteFileBytes(path, c.bytes);
    EXPECT_EQ(xml::IsXmlFile(path.wstring()), c.xml);
  }
  // A missing file and a directory give false and do not throw.
  EXPECT_FALSE(xml::IsXmlFile((dir / "missing.xml").wstring()));
  EXPECT_FALSE(xml::IsXmlFile(dir.wstring()));
}

}  // namespace
