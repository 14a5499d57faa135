// The carried schemas, checked by another validator (xmllint) on sample
// elements of each kind.

#include <gtest/gtest.h>

#include <string>

#include "GpxexTestFiles.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

// Runs xmllint on small XML documents, each against one schema from the resources, and compares
// its verdict with the one the sample expects. Complete documents come from the GPX helpers or
// from Root, which wraps a single extension element so that its schema can be tried without a GPX
// file around it. Samples that should pass stand beside near misses, so a schema that has become
// too strict or too loose shows up. This value has 36 hexadecimal digits, 18 bytes; the short
// Subclass sample cuts off the first two digits.
const std::string kSubclass = "000000000000FFFFFFFF1F02030405060708";

// Makes the namespace the default one, so the content needs no prefixes. Nothing is escaped, and
// the attributes follow the namespace's closing quote directly, so a non-empty list must begin
// with a space, as the geocache sample's does.
std::string Root(const std::string& name, const std::string& ns, const std::string& content,
                 const std::string& attributes = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + name + " xmlns=\"" + ns + "\"" + attributes + ">" +
         content + "</" + name + ">\n";
}

// Shared by the GPX 1.1, GpxExtensions v3 and WaypointExtension v1 samples, the last adding
// Samples and Expiration after it. A change here therefore has to suit all three. The elements
// carry no prefix and take the default namespace around them, which Root sets to the extension's
// own. The two street lines are deliberate: a separate sample with three is expected to be
// refused.
const std::string kWaypointV3Content =
    "<Proximity>25.5</Proximity><Temperature>-3</Temperature><Depth>10</Depth>"
    "<DisplayMode>SymbolAndDescription</DisplayMode><Categories><Category>Category 1</Category>"
    "<Category>Category 4</Category></Categories><Address><StreetAddress>A</StreetAddress>"
    "<StreetAddress>B</StreetAddress><City>C</City><State>S</State><Country>N</Country>"
    "<PostalCode>P</PostalCode></Address><PhoneNumber Category=\"Home\">555 1234</PhoneNumber>"
    "<PhoneNumber>555 9876</PhoneNumber>";

// One document and the verdict expected for it. An instance marked invalid should stay well-formed
// and hold a single fault, since xmllint also fails on broken XML and the sample would then pass
// without testing the schema rule it is named after.
struct Sample_t {
  const char* what;
  const char* schema;  // below resources/xml/gpx
  std::string instance;
  bool valid;
};

TEST(Schemas, AnotherValidatorAgreesOnTheSampleElements) {
  if (!vdtest::HasProgram("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  // Sits inside a GPX document whose default namespace is not the extension's, so the extension
  // declares the prefix x and its children repeat it.
  const std::string rtePt =
      "<rtept lat=\"1\" lon=\"2\"><name>R</name><extensions><x:RoutePointExtension xmlns:x=\"" + gpxtest::kV3 +
      "\"><x:Subclass>" + kSubclass + "</x:Subclass><x:rpt lat=\"1.5\" lon=\"2.5\"/></x:RoutePointExtension>"
      "</extensions></rtept>";
  // Several samples mark both sides of a limit: longitude -180 is accepted and 180 refused,
  // cadence 254 is accepted and 255 refused, and the colour Magenta is accepted while magenta is
  // not. Each schema named here also has at least one sample expected to be valid. That one fails
  // if the schema cannot be found or loaded, a case in which the samples expected to be invalid
  // would still seem right.
  const Sample_t samples[] = {
      {"GPX 1.0", "gpx10.xsd",
       gpxtest::Gpx10("<time>2008-05-01T12:00:00Z</time><bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" "
                      "maxlon=\"4\"/><wpt lat=\"1\" lon=\"2\"><ele>3</ele><name>A</name><cmt>c</cmt><url>a.jpg</url>"
                      "<sym>Flag, Blue</sym><c:cache xmlns:c=\"" + gpxtest::kCacheNs + "\"/></wpt><rte><name>R</name>"
                      "<rtept lat=\"1\" lon=\"2\"/></rte><trk><name>T</name><trkseg><trkpt lat=\"1\" lon=\"2\">"
                      "<ele>1</ele><time>2008-05-01T12:00:00Z</time><course>10</course><speed>2</speed></trkpt>"
                      "</trkseg></trk>"),
       true},
      {"GPX 1.0 with another version", "gpx10.xsd",
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/0\" version=\"1.1\" creator=\"t\"/>", false},
      {"GPX 1.1", "gpx11.xsd",
       gpxtest::Gpx11("<metadata><bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" maxlon=\"4\"/></metadata>"
                      "<wpt lat=\"-90\" lon=\"-180\"><ele>3.5</ele><time>2008-05-01T12:00:00Z</time><name>A</name>"
                      "<link href=\"photos/a%20b.jpg\"/><sym>Flag, Blue</sym><extensions><x:WaypointExtension "
                      "xmlns:x=\"" + gpxtest::kV3 + "\">" + kWaypointV3Content + "</x:WaypointExtension>"
                      "</extensions></wpt><rte><name>R</name>" + rtePt + "</rte><trk><name>T</name><trkseg>"
                      "<trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"),
       true},
      {"GPX 1.1, longitude 180", "gpx11.xsd", gpxtest::Gpx11("<wpt lat=\"1\" lon=\"180\"/>"), false},
      {"GpxExtensions v2 waypoint", "GpxExtensionsv2.xsd",
       Root("WaypointExtension", gpxtest::kV2,
            "<Proximity>1</Proximity><Temperature>2</Temperature><Depth>3</Depth><DisplayMode>SymbolOnly"
            "</DisplayMode><Categories><Category>C</Category></Categories>"),
       true},
      {"GpxExtensions v2 route", "GpxExtensionsv2.xsd",
       Root("RouteExtension", gpxtest::kV2, "<IsAutoNamed>true</IsAutoNamed>"), true},
      {"GpxExtensions v2 route without IsAutoNamed", "GpxExtensionsv2.xsd", Root("RouteExtension", gpxtest::kV2, ""),
       false},
      {"GpxExtensions v3 waypoint", "GpxExtensionsv3.xsd", Root("WaypointExtension", gpxtest::kV3, kWaypointV3Content),
       true},
      {"GpxExtensions v3 unknown display mode", "GpxExtensionsv3.xsd",
       Root("WaypointExtension", gpxtest::kV3, "<DisplayMode>Hidden</DisplayMode>"), false},
      {"GpxExtensions v3 three street lines", "GpxExtensionsv3.xsd",
       Root("WaypointExtension", gpxtest::kV3,
            "<Address><StreetAddress>A</StreetAddress><StreetAddress>B</StreetAddress>"
            "<StreetAddress>C</StreetAddress></Address>"),
       false},
      {"GpxExtensions v3 route", "GpxExtensionsv3.xsd",
       Root("RouteExtension", gpxtest::kV3, "<IsAutoNamed>false</IsAutoNamed><DisplayColor>Magenta</DisplayColor>"),
       true},
      {"GpxExtensions v3 unknown colour", "GpxExtensionsv3.xsd",
       Root("TrackExtension", gpxtest::kV3, "<DisplayColor>magenta</DisplayColor>"), false},
      {"GpxExtensions v3 route point", "GpxExtensionsv3.xsd",
       Root("RoutePointExtension", gpxtest::kV3,
            "<Subclass>" + kSubclass + "</Subclass><rpt lat=\"1\" lon=\"2\"><Subclass>" + kSubclass +
                "</Subclass></rpt><rpt lat=\"-1.25\" lon=\"-179.5\"/>"),
       true},
      {"GpxExtensions v3 short Subclass", "GpxExtensionsv3.xsd",
       Root("RoutePointExtension", gpxtest::kV3, "<Subclass>" + kSubclass.substr(2) + "</Subclass>"), false},
      {"GpxExtensions v3 track", "GpxExtensionsv3.xsd",
       Root("TrackExtension", gpxtest::kV3, "<DisplayColor>Transparent</DisplayColor>"), true},
      {"GpxExtensions v3 track point", "GpxExtensionsv3.xsd",
       Root("TrackPointExtension", gpxtest::kV3, "<Temperature>20</Temperature><Depth>4.5</Depth>"), true},
      {"TrackPointExtension v1", "TrackPointExtensionv1.xsd",
       Root("TrackPointExtension", gpxtest::kTpxV1,
            "<atemp>20</atemp><wtemp>15</wtemp><depth>3</depth><hr>140</hr><cad>254</cad>"),
       true},
      {"TrackPointExtension v1 heart rate 0", "TrackPointExtensionv1.xsd",
       Root("TrackPointExtension", gpxtest::kTpxV1, "<hr>0</hr>"), false},
      {"TrackPointExtension v1 cadence 255", "TrackPointExtensionv1.xsd",
       Root("TrackPointExtension", gpxtest::kTpxV1, "<cad>255</cad>"), false},
      {"WaypointExtension v1", "WaypointExtensionv1.xsd",
       Root("WaypointExtension", gpxtest::kWptxV1,
            kWaypointV3Content + "<Samples>4</Samples><Expiration>2010-01-01T00:00:00Z</Expiration>"),
       true},
      {"WaypointExtension v1 unknown display mode", "WaypointExtensionv1.xsd",
       Root("WaypointExtension", gpxtest::kWptxV1, "<DisplayMode>Name</DisplayMode>"), false},
      {"geocache", "geocache10.xsd",
       Root("cache", gpxtest::kCacheNs,
            "<name>N</name><placed_by>P</placed_by><owner id=\"7\">O</owner><type>T</type>"
            "<container>C</container><attributes><attribute id=\"1\" inc=\"1\">A</attribute></attributes>"
            "<difficulty>1.5</difficulty><terrain>2</terrain><country>X</country><state>Y</state>"
            "<short_description html=\"True\">s</short_description><long_description html=\"False\">l"
            "</long_description><encoded_hints>h</encoded_hints><logs><log id=\"9\"><date>d</date><type>t</type>"
            "<finder id=\"3\">F</finder><text encoded=\"False\">x</text><log_wpt lat=\"47.6062\" lon=\"-122.332\"/>"
            "</log></logs><travelbugs><travelbug id=\"1\" ref=\"TB1\"><name>B</name></travelbug></travelbugs>",
            " id=\"12\" available=\"True\" archived=\"False\""),
       true},
      {"geocache without its attributes", "geocache10.xsd", Root("cache", gpxtest::kCacheNs, "<name>N</name>"),
       false},
  };
  // The trace names the sample in a failure, as all of them share the checks below.
  for (const Sample_t& sample : samples) {
    SCOPED_TRACE(sample.what);
    const auto path = gpxtest::WriteTestFile(sample.instance, "sample.xml");
    // The noout option keeps xmllint from printing the document back, leaving its messages and
    // exit code as the result.
    const vdtest::ProgramResult_t result = vdtest::RunProgram(
        {"xmllint", "--noout", "--schema", vdtest::SourcePath(VD_RESOURCES_DIR).string() + "/xml/gpx/" + sample.schema, path.string()});
    // A program that never started has given no verdict, and its exit code must not be taken for a
    // refusal; the assertion ends the test there.
    ASSERT_TRUE(result.started);
    // Zero means accepted and any other code refused. A mismatch in either direction fails and
    // shows xmllint's messages, and the loop goes on to the next sample.
    EXPECT_EQ(result.exitCode == 0, sample.valid) << result.errors;
  }
}

}  // namespace
