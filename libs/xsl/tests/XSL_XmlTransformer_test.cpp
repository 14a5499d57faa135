// The XSLT transformer with the test stylesheets of resources/xml.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdres/CustomResources_xmltest.h"
#include "win/WIN_Error.h"
#include "xsl/XSL_XmlTransformer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The comma expression makes the registration call part of a namespace-scope initializer, so the
// stylesheets are registered before main runs the tests.
const bool kResourcesRegistered = (vdres::RegisterCustomResources_xmltest(), true);
constexpr std::int32_t kToText = 9101;
constexpr std::int32_t kBroken = 9102;

const std::string kCatalog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\">\n"
    "  <Name>Shelf \xC3\xA4</Name><Created>2010-03-01T10:30:00Z</Created>\n"
    "  <Item id=\"1\"><Title>Harbour</Title><Count>7</Count><Kind>Chart</Kind></Item>\n"
    "  <Item id=\"2\"><Title>Road</Title><Count>1</Count><Kind>Map</Kind></Item>\n"
    "</Catalog>\n";

// Members are initialized in declaration order, so dir must stay declared ahead of input and
// output, whose paths are built from it.
struct Files_t {
  Files_t() : dir(vdtest::MakeTempDir()), input(dir / "in.xml"), output(dir / "out.txt") {}
  std::filesystem::path dir, input, output;
};

TEST(XmlTransformer, StylesheetFromResourcesTransformsADocument) {
  Files_t f;
  vdtest::WriteFileBytes(f.input, kCatalog);
  xsl::TransformXml(f.input.wstring(), f.output.wstring(), kToText);
  // One line for the catalog name, then Title;Count for each Item. Created and Kind do not reach
  // the output.
  EXPECT_EQ(vdtest::ReadFileBytes(f.output), "Shelf \xC3\xA4\nHarbour;7\nRoad;1\n");

  // Again, over the first result.
  vdtest::WriteFileBytes(f.input, "<Catalog xmlns=\"urn:vardentis:test:catalog:1\"><Name>B</Name></Catalog>");
  // The second result is shorter than the first, so leftover bytes of the old file would show up
  // in the comparison.
  xsl::TransformXml(f.input.wstring(), f.output.wstring(), kToText);
  EXPECT_EQ(vdtest::ReadFileBytes(f.output), "B\n");
}

TEST(XmlTransformer, FailureNamesTheInputAndKeepsTheLibraryTextInTheDetail) {
  Files_t f;
  vdtest::WriteFileBytes(f.input, kCatalog);
  // Existing content makes it visible whether a failed run touched the output.
  vdtest::WriteFileBytes(f.output, "old");
  try {
    xsl::TransformXml(f.input.wstring(), f.output.wstring(), kBroken);
    FAIL();
  } catch (const glo::XsltException_t& e) {
    EXPECT_EQ(e.GetMessage(), f.input.wstring());
    EXPECT_EQ(e.GetSourceFile(), "XSL_XmlTransformer");
    // 39 is the literal that TransformFailed_t passes to its base, not a __LINE__, so moving code
    // there does not change it.
    EXPECT_EQ(e.GetLine(), 39);
    EXPECT_THAT(e.GetDetails(), HasSubstr("XPath error"));
  }
  // The output is replaced only by a complete result.
  EXPECT_EQ(vdtest::ReadFileBytes(f.output), "old");
}

TEST(XmlTransformer, UnreadableInputsFailWithTheirPath) {
  Files_t f;
  vdtest::WriteFileBytes(f.dir / "bad.xml", "<Catalog><Name>");
  // A missing file, an unclosed document and a folder. Each fails before TransformXml opens its
  // output stream, hence the final check that no output exists.
  for (const auto& input : {f.dir / "missing.xml", f.dir / "bad.xml", f.dir}) {
    try {
      xsl::TransformXml(input.wstring(), f.output.wstring(), kToText);
      FAIL() << input;
    } catch (const glo::XsltException_t& e) {
      EXPECT_EQ(e.GetMessage(), input.wstring());
      EXPECT_THAT(e.GetDetails(), HasSubstr("Fatal Error: "));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(f.output));
}

TEST(XmlTransformer, InputIsReadByTheHardenedParser) {
  Files_t f;
  vdtest::WriteFileBytes(f.dir / "secret.txt", "SECRET");
  // The entity points at a file that does exist, and the brackets make its expansion visible: an
  // empty answer gives [], a resolved one would give [SECRET].
  vdtest::WriteFileBytes(
      f.input, "<!DOCTYPE Catalog [<!ENTITY s SYSTEM \"" + (f.dir / "secret.txt").string() +
                   "\">]>\n<Catalog xmlns=\"urn:vardentis:test:catalog:1\"><Name>[&s;]</Name></Catalog>");
  xsl::TransformXml(f.input.wstring(), f.output.wstring(), kToText);
  EXPECT_EQ(vdtest::ReadFileBytes(f.output), "[]\n");
}

TEST(XmlTransformer, MissingStylesheetIsAResourceError) {
  Files_t f;
  vdtest::WriteFileBytes(f.input, kCatalog);
  // The resource is loaded outside TransformXml's try block, so win::Error_t arrives here without
  // being turned into XsltException_t.
  EXPECT_THROW(xsl::TransformXml(f.input.wstring(), f.output.wstring(), 9199), win::Error_t);
  EXPECT_FALSE(std::filesystem::exists(f.output));
}

}  // namespace
