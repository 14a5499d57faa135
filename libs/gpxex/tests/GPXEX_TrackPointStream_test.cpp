// Track points, waypoints and routes read while the file is parsed make the
// same database, and the same refusals, as those read from the finished
// tree: a generated file of every form a point can take, and files the
// binding or the schema refuses, go through both. The waypoints and routes
// of a large file, of every form, make the same database as the root's own
// reading of them, and hold the same value in every field.

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "GpxBenchFile.h"
#include "GpxexImport.h"
#include "GpxexTestFiles.h"
#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Exception.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "vdb/records/VDB_DocInfo.h"
#include "support/FirstProcessors.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_System.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

// The whole tree first, its segments read afterwards (as imports were made
// before track points were streamed); parse failures refused as Open does.
void ImportThroughTree(const std::filesystem::path& path, vdb::Database_t& database) {
  std::unique_ptr<gpxex::Document11_t> document;
  try {
    xml::IFileStream_t stream(glo::FromUtf8(path.string()));
    xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
    gpxex::impl::Gpx11Content_t content = gpxex::impl::BuildGpx11Content(*reader.GetDocumentElement().Get());
    document = std::make_unique<gpxex::Document11_t>(std::move(content.tree), std::move(content.trackPoints));
  } catch (const xml::ParseException_t& e) {
    throw gpxex::InvalidGpxFile_t(__FILE__, __LINE__, e.GetMessage());
  }
  document->ToDatabase(database);
}

void ExpectSameImport(const std::string& bytes) {
  const std::filesystem::path path = gpxtest::WriteTestFile(bytes);
  const std::string streamed = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(path)->ToDatabase(db); });
  const std::string throughTree = gpxtest::Outcome([&](vdb::Database_t& db) { ImportThroughTree(path, db); });
  EXPECT_EQ(streamed.substr(0, streamed.find(';')), throughTree.substr(0, throughTree.find(';')));
  EXPECT_TRUE(streamed == throughTree);
}

// GPX files cannot declare entities (the parser refuses an internal subset
// when it validates against the carried schemas), so the only references
// are character references and the predefined entities.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

const std::string kRoot = gpxtest::kGpx11Open + " xmlns:g=\"http://www.topografix.com/GPX/1/1\" xmlns:x=\"" +
                          gpxtest::kV3 + "\" xmlns:t=\"" + gpxtest::kTpxV1 + "\" xmlns:o=\"urn:other\">";

// Extensions named with U+10000 (the element) and U+10001 (the attribute).
const std::string kUnusualName = "<extensions><o:\xF0\x90\x80\x80/></extensions>";
const std::string kUnusualAttribute = "<extensions><o:a o:\xF0\x90\x80\x81=\"1\"/></extensions>";

// Every form of the parts of a point, picked in turn by a fixed sequence.
std::string GeneratedFile(int tracks, int pointsPerTrack) {
  const std::vector<std::string> latitudes = {
      "45.123456789012345", "-0.0", "+12.5", "007.250", "89.99999999999999999999999999999999999999999999",
      " 33.75 ", "-90", "1", "-45.000000000000001"};
  const std::vector<std::string> longitudes = {"-110.5", "179.999999999999", "0", "-180", "+0.5", "12.345678901234567890"};
  const std::vector<std::string> elevations = {
      "", "<ele>1000.25</ele>", "<ele>-12</ele>", "<ele>+7.5</ele>", "<ele>1.</ele>", "<ele>.5</ele>",
      "<ele>0007</ele>", "<ele>123456789012345678901234567890.123456789012345</ele>", "<ele> 4.5 </ele>",
      "<ele><![CDATA[12.5]]></ele>", "<ele>1&#53;</ele>", "<ele>1<!-- c -->2</ele>", "<ele>1<?pi x?>3</ele>",
      "<g:ele>66.5</g:ele>", "<ele>1e</ele>"};
  const std::vector<std::string> times = {
      "", "<time>2009-08-11T13:46:40Z</time>", "<time>2009-08-11T13:46:40.125Z</time>",
      "<time>2009-08-11T13:46:40+05:30</time>", "<time>2009-08-11T13:46:40-03:30</time>",
      "<time>2009-08-11T13:46:40</time>", "<time>2009-08-11T13:46:40.5</time>", "<time>1960-01-01T00:00:00Z</time>",
      "<time>12009-01-01T00:00:00Z</time>", "<time>2009-08-11T24:00:00Z</time>", "<time> 2010-01-02T03:04:05Z </time>",
      "<time>2010-01-02T03:04:0&#53;Z</time>", "<time>2107-01-01T00:00:00Z</time>"};
  const std::vector<std::string> others = {
      "", "<name>P</name><sym>Flag</sym>", "<fix>3d</fix><sat>7</sat><hdop>1.5</hdop>",
      "<extensions><t:TrackPointExtension><t:atemp>21.5</t:atemp><t:hr>130</t:hr><t:cad>88</t:cad>"
      "</t:TrackPointExtension></extensions>",
      "<extensions><x:TrackPointExtension><x:Temperature>4</x:Temperature><x:Depth>10.5</x:Depth>"
      "</x:TrackPointExtension><t:TrackPointExtension><t:hr>99</t:hr></t:TrackPointExtension></extensions>",
      "<extensions><o:anything a=\"1\">text<o:inner/></o:anything></extensions>",
      "<link href=\"http://example.com/a%20b?x=1&amp;y=&lt;2&gt;\"><text>L</text></link>", "<magvar>12.5</magvar><geoidheight>-3</geoidheight>"};
  const std::vector<std::string> attributeExtras = {"", " xmlns:y=\"urn:y\"", " xmlns=\"http://www.topografix.com/GPX/1/1\""};

  std::uint32_t state = 12345;
  auto next = [&state](std::size_t n) {
    state = state * 1103515245u + 12345u;
    return static_cast<std::size_t>((state >> 16) % n);
  };
  std::string text = kDeclaration + kRoot;
  text += "<wpt lat=\"1\" lon=\"2\"><name>W</name></wpt><rte><name>R</name><rtept lat=\"1\" lon=\"2\"/></rte>";
  for (int t = 0; t < tracks; ++t) {
    text += "<trk>";
    if (t % 3 != 2) text += "<name>T" + std::to_string(t % 4) + "</name>";
    if (t % 5 == 4) {
      text += "</trk>";
      continue;
    }
    text += "<extensions><x:TrackExtension><x:DisplayColor>Red</x:DisplayColor></x:TrackExtension></extensions>";
    for (int s = 0; s < 3; ++s) {
      text += s == 2 ? "<g:trkseg>" : "<trkseg>";
      for (int p = 0; p < pointsPerTrack / 3; ++p) {
        const bool prefixed = next(7) == 0;
        text += std::string(prefixed ? "<g:trkpt" : "<trkpt") + attributeExtras[next(attributeExtras.size())] +
                " lat=\"" + latitudes[next(latitudes.size())] + "\" lon=\"" + longitudes[next(longitudes.size())] + "\">";
        std::string ele = elevations[next(elevations.size())];
        if (ele == "<ele>1e</ele>") ele = "<ele>" + std::to_string(next(100000)) + "." + std::to_string(next(100)) + "</ele>";
        text += ele + times[next(times.size())] + others[next(others.size())];
        text += prefixed ? "</g:trkpt>" : "</trkpt>";
      }
      if (s == 0) text += "<extensions><o:segment/></extensions>";
      text += s == 2 ? "</g:trkseg>" : "</trkseg>";
    }
    text += "</trk>";
  }
  return text + "</gpx>\n";
}

TEST(TrackPointStream, AVariedFileMakesTheSameDatabaseAsTheTree) {
  const std::string bytes = GeneratedFile(12, 300);
  // The file holds what it was made for.
  const std::string outcome = gpxtest::Outcome([&](vdb::Database_t& db) {
    gpxtest::OpenFile(gpxtest::WriteTestFile(bytes))->ToDatabase(db);
  });
  EXPECT_EQ(outcome.substr(0, outcome.find(';')), "2 waypoints, 1 routes, 10 tracks of 3000 points");
  ExpectSameImport(bytes);
}

// Decimals of every length the plain form takes, signed or not, with up to
// 25 digits after the point and integers past what a double holds exactly,
// in a seeded random order: the points read while parsing hold the same
// doubles as the binding's reading of the tree.
TEST(TrackPointStream, DecimalsOfEveryLengthReadAsTheTreeReadsThem) {
  std::mt19937_64 random(20270101);
  auto digits = [&random](std::size_t count, bool leadingZero) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
      out += static_cast<char>('0' + (i == 0 && !leadingZero ? 1 + random() % 9 : random() % 10));
    return out;
  };
  // Integer digits up to the limit given (and a zero now and then), then a
  // point and up to 25 digits, or none.
  auto decimal = [&](std::size_t integerDigits, bool sign) {
    std::string out = sign && random() % 2 ? "-" : "";
    out += random() % 8 == 0 ? "0" : digits(1 + random() % integerDigits, random() % 4 == 0);
    if (random() % 5 != 0) out += "." + digits(1 + random() % 25, true);
    return out;
  };
  std::string body = "<trk><trkseg>";
  for (int i = 0; i < 3000; ++i) {
    // Coordinates stay within the schema's ranges: one digit before the point.
    body += "<trkpt lat=\"" + decimal(1, true) + "\" lon=\"" + decimal(1, true) + "\"><ele>" +
            decimal(i % 3 == 0 ? 24 : 6, true) + "</ele></trkpt>\n";
  }
  ExpectSameImport(kDeclaration + kRoot + body + "</trkseg></trk></gpx>");
}

TEST(TrackPointStream, RefusalsAreTheSameAsTheTrees) {
  std::string points;
  for (int i = 0; i < 5000; ++i) points += "<trkpt lat=\"1\" lon=\"2\"><ele>" + std::to_string(i) + "</ele></trkpt>\n";
  std::string waypoints, routes;
  for (int i = 0; i < 600; ++i)
    waypoints += "<wpt lat=\"1\" lon=\"2\"><name>W" + std::to_string(i) + "</name></wpt>\n";
  for (int i = 0; i < 100; ++i) routes += "<rte><rtept lat=\"1\" lon=\"2\"/></rte>\n";
  const struct Case_t {
    const char* what;
    std::string body;
  } cases[] = {
      {"a schema error inside a point", "<trk><trkseg>" + points + "<trkpt lat=\"95\" lon=\"2\"/></trkseg></trk>"},
      {"a point without longitude", "<trk><trkseg>" + points + "<trkpt lat=\"5\"/></trkseg></trk>"},
      {"an element a point cannot hold", "<trk><trkseg><trkpt lat=\"5\" lon=\"2\"><rtept/></trkpt></trkseg></trk>"},
      {"a schema error after the points", "<trk><trkseg>" + points + "</trkseg></trk><trk><bad/></trk>"},
      {"a malformed point", "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\"><ele>3</trkpt></trkseg></trk>"},
      {"a cut file", "<trk><trkseg>" + points},
      {"points before waypoints", "<trk><trkseg>" + points + "</trkseg></trk><wpt lat=\"1\" lon=\"1\"/>"},
      {"a schema error among waypoints", waypoints + "<wpt lat=\"95\" lon=\"1\"/>" + waypoints},
      {"a schema error inside a route", waypoints + "<rte><rtept lat=\"1\" lon=\"2\"><bad/></rtept></rte>"},
      {"a schema error after waypoints and routes", waypoints + routes + "<trk><bad/></trk>"},
      {"a file cut among waypoints", waypoints + "<wpt lat=\"1\" lon=\"2\"><name>W"},
      {"a malformed waypoint", waypoints + "<wpt lat=\"1\" lon=\"2\"><name>W</wpt>" + waypoints},
      // Names beyond the Basic Multilingual Plane are XML names, but not
      // ones the binding's trees take: the file is refused wherever they are.
      {"an unusual name among waypoints", waypoints + "<wpt lat=\"1\" lon=\"2\">" + kUnusualName + "</wpt>" + waypoints},
      {"an unusual name inside a route",
       waypoints + routes + "<rte><rtept lat=\"1\" lon=\"2\">" + kUnusualName + "</rtept></rte>" + routes},
      {"an unusual name inside a point",
       "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\">" + kUnusualName + "</trkpt>" + points + "</trkseg></trk>"},
      {"an unusual attribute name inside a point",
       "<trk><trkseg>" + points + "<trkpt lat=\"1\" lon=\"2\">" + kUnusualAttribute + "</trkpt></trkseg></trk>"},
      {"an unusual name in a track's own extensions", "<trk>" + kUnusualName + "<trkseg>" + points + "</trkseg></trk>"},
      {"an unusual name in the metadata", "<metadata>" + kUnusualName + "</metadata>" + waypoints},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameImport(kDeclaration + kRoot + c.body + "</gpx>");
  }
  // The streamed import refuses each file with unusual names, as the tree does.
  for (const auto& c : cases) {
    if (std::string(c.what).find("unusual") == std::string::npos) continue;
    SCOPED_TRACE(c.what);
    const std::string streamed = gpxtest::Outcome([&](vdb::Database_t& db) {
      gpxtest::OpenFile(gpxtest::WriteTestFile(kDeclaration + kRoot + c.body + "</gpx>"))->ToDatabase(db);
    });
    EXPECT_EQ(streamed.substr(0, 8), "refused:");
  }
}

// A node and everything under it, in order: elements with their names and
// attributes, texts with their characters. Joined, the texts in a row (a
// CDATA section among them, which the parser's tree keeps as a node of its
// own) are one, as a reader of the element's text sees them.
std::string Describe(const xercesc::DOMNode& node, bool joinTexts = false) {
  auto text = [](const XMLCh* chars) {
    return chars ? glo::ToUtf8(std::wstring(chars, chars + xercesc::XMLString::stringLen(chars))) : std::string();
  };
  if (node.getNodeType() != xercesc::DOMNode::ELEMENT_NODE) return "'" + text(node.getNodeValue()) + "'";
  std::string out = "<{" + text(node.getNamespaceURI()) + "}" + text(node.getNodeName());
  const xercesc::DOMNamedNodeMap* attributes = node.getAttributes();
  for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i)
    out += " " + text(attributes->item(i)->getNodeName()) + "=" + text(attributes->item(i)->getNodeValue());
  out += ">";
  bool afterText = false;
  for (const xercesc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
    std::string described = Describe(*child, joinTexts);
    const bool isText = child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE;
    if (joinTexts && isText && afterText) {
      // The closing quote of the text before and the opening one of this.
      out.pop_back();
      described.erase(0, 1);
    }
    out += described;
    afterText = isText;
  }
  return out + "</>";
}

// The extensions of every waypoint, route and route point of the root, each
// element described in order under a line naming whose they are.
std::vector<std::string> DescribeEveryExtension(const gpx11::gpxType& gpx) {
  std::vector<std::string> out;
  auto add = [&out](const std::string& whose, const gpx11::wptType::extensions_optional& extensions) {
    out.push_back(whose + (extensions ? "" : " none"));
    if (extensions)
      for (const xercesc::DOMElement& element : extensions->any()) out.push_back(Describe(element, true));
  };
  for (std::size_t w = 0; w < gpx.wpt().size(); ++w) add("wpt " + std::to_string(w), gpx.wpt()[w].extensions());
  for (std::size_t r = 0; r < gpx.rte().size(); ++r) {
    add("rte " + std::to_string(r), gpx.rte()[r].extensions());
    for (std::size_t p = 0; p < gpx.rte()[r].rtept().size(); ++p)
      add("rtept " + std::to_string(p), gpx.rte()[r].rtept()[p].extensions());
  }
  return out;
}

// The file's waypoints and routes read while it is parsed keep the same
// extensions, element for element, as the root's own reading of the tree
// (whose texts are joined: the reading while parsing has always made one
// text of a CDATA section and the texts beside it).
void ExpectSameExtensions(const std::filesystem::path& path) {
  const auto document = gpxtest::OpenFile(path);
  const auto* doc11 = dynamic_cast<const gpxex::Document11_t*>(document.get());
  ASSERT_TRUE(doc11 && doc11->GetTree());
  xml::IFileStream_t stream(glo::FromUtf8(path.string()));
  xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
  const gpx11::gpxType oracle(*reader.GetDocumentElement().Get());
  const std::vector<std::string> read = DescribeEveryExtension(*doc11->GetTree()), expected = DescribeEveryExtension(oracle);
  EXPECT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);
  for (std::size_t i = 0; i < std::min(read.size(), expected.size()); ++i)
    if (read[i] != expected[i]) {
      ADD_FAILURE() << "first difference at " << i << ": " << read[i] << " / " << expected[i];
      break;
    }
}

// The extensions of a waypoint keep their texts and elements in the order of
// the file, as the parser's own tree has them: text before, between and
// after elements, in pieces around comments and references.
TEST(TrackPointStream, ExtensionsOfAWaypointKeepTheOrderOfTextsAndElements) {
  const std::string body =
      "<wpt lat=\"1\" lon=\"2\"><extensions><o:anything a=\"1\">first<!-- c -->&amp;<o:inner>in</o:inner>"
      "between<o:empty/>last&#60;</o:anything><o:bare/><o:only>text</o:only></extensions></wpt>";
  const std::filesystem::path path = gpxtest::WriteTestFile(kDeclaration + kRoot + body + "</gpx>\n");
  const auto document = gpxtest::OpenFile(path);
  const auto* doc11 = dynamic_cast<const gpxex::Document11_t*>(document.get());
  ASSERT_TRUE(doc11 && doc11->GetTree() && doc11->GetTree()->wpt().size() == 1);
  const auto& streamed = doc11->GetTree()->wpt()[0].extensions()->any();

  xml::IFileStream_t stream(glo::FromUtf8(path.string()));
  xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
  std::vector<std::string> oracle;
  const xercesc::DOMNode* wpt = reader.GetDocumentElement().Get()->getFirstElementChild();
  for (const xercesc::DOMNode* e = static_cast<const xercesc::DOMElement*>(wpt)->getFirstElementChild()->getFirstChild();
       e; e = e->getNextSibling())
    oracle.push_back(Describe(*e));
  std::vector<std::string> read;
  for (const xercesc::DOMElement& element : streamed) read.push_back(Describe(element));
  EXPECT_EQ(read, oracle);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], "<{urn:other}o:anything a=1>'first&'<{urn:other}o:inner>'in'</>'between'<{urn:other}o:empty></>"
                     "'last<'</>");
}

// Waypoints and routes in turn of every form, more than are read with the
// root; the root's own reading of the whole tree is the oracle.
TEST(TrackPointStream, ManyWaypointsAndRoutesMakeTheSameDatabaseAsTheRootsOwnReading) {
  const std::vector<std::string> contents = {
      "",
      "<ele>12.5</ele><time>2009-08-11T13:46:40Z</time><name>N&amp;M</name><cmt>c</cmt><desc><![CDATA[d<>]]></desc>",
      "<name>Same</name><link href=\"http://example.com/\"><text>L</text></link><sym>Flag, Blue</sym><type>t</type>",
      "<name>X</name><extensions><x:WaypointExtension><x:Proximity>12</x:Proximity><x:DisplayMode>SymbolAndName"
      "</x:DisplayMode><x:Categories><x:Category>A</x:Category></x:Categories><x:Address><x:StreetAddress>1 Main"
      "</x:StreetAddress><x:City>C</x:City></x:Address></x:WaypointExtension></extensions>",
      "<name>G</name><extensions><gc:cache id=\"7\" available=\"True\" archived=\"False\"><gc:name>Cache</gc:name>"
      "<gc:owner id=\"1\">O</gc:owner><gc:short_description html=\"False\">S</gc:short_description></gc:cache>"
      "</extensions>",
      "<name>O</name><extensions><o:anything a=\"1\">text<o:inner/></o:anything></extensions>",
      "<magvar>12.5</magvar><geoidheight>-3</geoidheight><name>M</name><fix>3d</fix><sat>7</sat><hdop>1.5</hdop>",
      // Comments, instructions, references and sections inside texts and
      // extensions, and white space between elements.
      "\n  <name>C<!-- c -->D<?pi x?>E</name>\n  <extensions><!-- e --><x:WaypointExtension>\n<x:Proximity>1<!-- p -->2"
      "</x:Proximity><x:Address><x:StreetAddress>&#65;&lt;<![CDATA[&B]]></x:StreetAddress></x:Address>"
      "</x:WaypointExtension></extensions>\n",
      "<name>&#x263A;</name><desc>\n  two\n  lines\n</desc><extensions>\n <o:anything xmlns:p=\"urn:p\" p:a=\"1\">"
      "<![CDATA[x<y]]><p:inner>&amp;</p:inner></o:anything>\n</extensions>"};
  std::uint32_t state = 777;
  auto next = [&state](std::size_t n) {
    state = state * 1103515245u + 12345u;
    return static_cast<std::size_t>((state >> 16) % n);
  };
  std::string body;
  // Some with a prefix and declarations of their own.
  for (int i = 0; i < 700; ++i) {
    const char* open = i % 5 == 0 ? "<g:wpt xmlns:y=\"urn:y\" lat=\"" : "<wpt lat=\"";
    body += open + std::to_string(i % 90) + ".25\" lon=\"-" + std::to_string(i % 180) + ".5\">" +
            contents[next(contents.size())] + (i % 5 == 0 ? "</g:wpt>" : "</wpt>");
  }
  for (int r = 0; r < 60; ++r) {
    body += "<rte><name>R" + std::to_string(r % 7) + "</name><extensions><x:RouteExtension><x:IsAutoNamed>false"
            "</x:IsAutoNamed><x:DisplayColor>Red</x:DisplayColor></x:RouteExtension></extensions>";
    for (int p = 0; p < 1 + r % 4; ++p) {
      // A route point's own extensions follow.
      std::string content = contents[next(contents.size())];
      content = content.substr(0, content.find("<extensions>"));
      body += "<rtept lat=\"1." + std::to_string(p) + "\" lon=\"2\">" + content +
              "<extensions><x:RoutePointExtension><x:rpt lat=\"1\" lon=\"2.5\"/></x:RoutePointExtension>"
              "</extensions></rtept>";
    }
    body += "</rte>";
  }
  const std::filesystem::path path = gpxtest::WriteTestFile(kDeclaration + gpxtest::kGpx11Open + " xmlns:g=\"" +
                                                            "http://www.topografix.com/GPX/1/1\" xmlns:x=\"" +
                                                            gpxtest::kV3 + "\" xmlns:gc=\"" + gpxtest::kCacheNs +
                                                            "\" xmlns:o=\"urn:other\">" + body + "</gpx>\n");
  const std::string read = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(path)->ToDatabase(db); });
  const std::string oracle = gpxtest::Outcome([&](vdb::Database_t& db) {
    xml::IFileStream_t stream(glo::FromUtf8(path.string()));
    xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
    gpxex::Document11_t(std::make_unique<gpx11::gpxType>(*reader.GetDocumentElement().Get()), {}).ToDatabase(db);
  });
  EXPECT_EQ(read.substr(0, read.find(';')), oracle.substr(0, oracle.find(';')));
  // Read, not refused: the route points join the 700 waypoints.
  EXPECT_NE(read.find(" waypoints, 60 routes, 0 tracks"), std::string::npos) << read.substr(0, read.find(';'));
  EXPECT_TRUE(read == oracle);
  ExpectSameExtensions(path);
}

// Every field of every waypoint, route and route point of the root, one line
// each: values as the binding holds them (numbers to the bit), extensions
// described element by element.
std::vector<std::string> DescribeEveryField(const gpx11::gpxType& gpx) {
  auto number = [](double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return std::string(text);
  };
  auto text = [](const std::string& name, const auto& optional) {
    return optional ? " " + name + "='" + std::string(*optional) + "'" : std::string();
  };
  auto decimal = [&number](const std::string& name, const auto& optional) {
    return optional ? " " + name + "=" + number(static_cast<double>(*optional)) : std::string();
  };
  auto links = [&text](const auto& sequence) {
    std::string out;
    for (const gpx11::linkType& link : sequence)
      out += " link{" + std::string(link.href()) + text("text", link.text()) + text("type", link.type()) + "}";
    return out;
  };
  auto extensions = [](const auto& optional) {
    if (!optional) return std::string(" no extensions");
    std::string out = " extensions{";
    for (const xercesc::DOMElement& element : optional->any()) out += Describe(element, true);
    return out + "}";
  };
  auto waypoint = [&](const gpx11::wptType& wpt) {
    std::string out = "lat=" + number(wpt.lat()) + " lon=" + number(wpt.lon()) + decimal("ele", wpt.ele());
    if (wpt.time()) {
      const xml_schema::date_time& t = *wpt.time();
      out += " time=" + std::to_string(t.year()) + "/" + std::to_string(t.month()) + "/" + std::to_string(t.day()) +
             " " + std::to_string(t.hours()) + ":" + std::to_string(t.minutes()) + ":" + number(t.seconds());
      out += t.zone_present() ? " zone " + std::to_string(t.zone_hours()) + ":" + std::to_string(t.zone_minutes())
                              : " no zone";
    }
    out += decimal("magvar", wpt.magvar()) + decimal("geoidheight", wpt.geoidheight()) + text("name", wpt.name()) +
           text("cmt", wpt.cmt()) + text("desc", wpt.desc()) + text("src", wpt.src()) + links(wpt.link()) +
           text("sym", wpt.sym()) + text("type", wpt.type()) + text("fix", wpt.fix());
    if (wpt.sat()) out += " sat=" + std::to_string(*wpt.sat());
    out += decimal("hdop", wpt.hdop()) + decimal("vdop", wpt.vdop()) + decimal("pdop", wpt.pdop()) +
           decimal("ageofdgpsdata", wpt.ageofdgpsdata());
    if (wpt.dgpsid()) out += " dgpsid=" + std::to_string(static_cast<long long>(*wpt.dgpsid()));
    return out + extensions(wpt.extensions());
  };
  std::vector<std::string> out;
  for (const gpx11::wptType& wpt : gpx.wpt()) out.push_back("wpt " + waypoint(wpt));
  for (const gpx11::rteType& rte : gpx.rte()) {
    std::string line = "rte" + text("name", rte.name()) + text("cmt", rte.cmt()) + text("desc", rte.desc()) +
                       text("src", rte.src()) + links(rte.link()) + text("type", rte.type());
    if (rte.number()) line += " number=" + std::to_string(*rte.number());
    out.push_back(line + extensions(rte.extensions()));
    for (const gpx11::wptType& rtept : rte.rtept()) out.push_back("  rtept " + waypoint(rtept));
  }
  return out;
}

// Every field of the waypoints and routes read while the file is parsed is
// the one the root's own reading of the tree gives: each form alone in a
// file, then all of them in a seeded random order in one.
TEST(TrackPointStream, EveryFieldOfTheWaypointsAndRoutesIsTheTreesOwn) {
  const std::string ext =
      "<extensions><x:WaypointExtension><x:Proximity>12</x:Proximity><x:DisplayMode>SymbolAndName</x:DisplayMode>"
      "<x:Address><x:StreetAddress>1 Main</x:StreetAddress><x:City>C</x:City></x:Address></x:WaypointExtension>"
      "<gc:cache id=\"7\" available=\"True\" archived=\"False\"><gc:name>Cache</gc:name></gc:cache></extensions>";
  const std::vector<std::string> waypointContents = {
      "",
      "<ele>12.5</ele><time>2009-08-11T13:46:40Z</time><name>N</name><cmt>c</cmt><desc>d</desc><src>s</src>"
      "<sym>Flag, Blue</sym><type>t</type>" + ext,
      "<time>2009-08-11T13:46:40.125+05:30</time><name>Z</name>",
      "<time>2009-08-11T13:46:40-03:30</time>",
      "<time>2009-08-11T13:46:40</time><desc>only a description</desc>",
      "<time>2009-08-11T13:46:40.5</time>",
      "<time>1960-01-01T00:00:00Z</time>",
      "<time> 2010-01-02T03:04:05Z </time>",
      "<time>2010-01-02T03:04:0&#53;Z</time>",
      "<time>12009-01-01T00:00:00Z</time>",
      "<ele>-0.5</ele>",
      "<ele> 4.5 </ele>",
      "<ele>1.</ele><name>dot</name>",
      "<ele>.5</ele>",
      "<ele>+7.5</ele>",
      "<ele>123456789012345678901234567890.123456789012345</ele>",
      "<ele>1<!-- c -->2</ele>",
      "<name/><cmt></cmt><desc>x</desc>",
      "<name><![CDATA[a<b]]></name><cmt>&amp;&#x263A;\xF0\x9F\x98\x80</cmt>",
      "<name>A<!-- c -->B</name><sym>S<?pi x?>T</sym>",
      "<name>C&lt;D</name><desc>\n  two\n  lines\n</desc>",
      "\n  <ele>3</ele>\n  <name>spaced</name>\n  " + ext + "\n",
      "<g:name>prefixed</g:name><g:cmt>too</g:cmt>",
      "<name>L</name><link href=\"http://example.com/\"><text>L</text></link><sym>S</sym>",
      "<magvar>12.5</magvar><geoidheight>-3</geoidheight><name>M</name>",
      "<name>F</name><fix>3d</fix><sat>7</sat><hdop>1.5</hdop><vdop>2</vdop><pdop>3</pdop>"
      "<ageofdgpsdata>4</ageofdgpsdata><dgpsid>12</dgpsid>",
      "<name>E</name><extensions/>",
      "<extensions>\n <o:anything xmlns:p=\"urn:p\" p:a=\"1\"><![CDATA[x<y]]><p:inner>&amp;</p:inner></o:anything>\n"
      "</extensions>"};
  const std::vector<std::string> waypointOpens = {"<wpt lat=\"", "<g:wpt xmlns:y=\"urn:y\" lat=\"",
                                                   "<wpt xmlns=\"http://www.topografix.com/GPX/1/1\" lat=\""};
  const std::vector<std::string> routeHeads = {
      "",
      "<name>R</name><cmt>c</cmt><desc>d</desc><src>s</src><type>t</type><extensions><x:RouteExtension>"
      "<x:IsAutoNamed>false</x:IsAutoNamed><x:DisplayColor>Red</x:DisplayColor></x:RouteExtension></extensions>",
      "\n <name>spaced</name>\n ",
      "<name>N</name><number>4</number>",
      "<name>L</name><link href=\"http://example.com/r\"/>",
      "<g:name>prefixed</g:name>"};
  const std::vector<std::string> routePointContents = {
      "", "<name>P</name><extensions><x:RoutePointExtension><x:Subclass>000000000000FFFFFFFFFFFFFFFF00000000</x:Subclass>"
      "<x:rpt lat=\"1\" lon=\"2.5\"/></x:RoutePointExtension></extensions>",
      "<ele>7</ele><time>2009-08-11T13:46:40Z</time><name>T</name><sym>Flag</sym>",
      "<magvar>1</magvar>", "<name>A<!-- c -->B</name>"};
  std::uint32_t state = 4242;
  auto next = [&state](std::size_t n) {
    state = state * 1103515245u + 12345u;
    return static_cast<std::size_t>((state >> 16) % n);
  };
  auto waypoint = [&](const std::string& content, std::size_t open, const char* name) {
    const std::string close = open == 1 ? "</g:" : "</";
    return waypointOpens[open] + std::to_string(next(90)) + "." + std::to_string(next(1000)) + "\" lon=\"-" +
           std::to_string(next(180)) + ".125\">" + content + close + name + ">";
  };
  auto route = [&](std::size_t head, std::size_t points) {
    std::string out = "<rte>" + routeHeads[head];
    for (std::size_t p = 0; p < points; ++p) {
      std::string point = waypoint(routePointContents[next(routePointContents.size())], next(2) * 2, "wpt");
      point.replace(1, 3, "rtept");
      point.replace(point.size() - 4, 3, "rtept");
      out += point;
    }
    return out + "</rte>";
  };
  auto expectSame = [](const std::string& body) {
    const std::filesystem::path path = gpxtest::WriteTestFile(
        kDeclaration + gpxtest::kGpx11Open + " xmlns:g=\"http://www.topografix.com/GPX/1/1\" xmlns:x=\"" +
        gpxtest::kV3 + "\" xmlns:gc=\"" + gpxtest::kCacheNs + "\" xmlns:o=\"urn:other\">" + body + "</gpx>\n");
    xml::IFileStream_t stream(glo::FromUtf8(path.string()));
    xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
    const std::vector<std::string> oracle = DescribeEveryField(gpx11::gpxType(*reader.GetDocumentElement().Get()));
    const auto document = gpxtest::OpenFile(path);
    const auto* doc11 = dynamic_cast<const gpxex::Document11_t*>(document.get());
    ASSERT_TRUE(doc11 && doc11->GetTree());
    const std::vector<std::string> read = DescribeEveryField(*doc11->GetTree());
    ASSERT_FALSE(oracle.empty());
    EXPECT_EQ(read, oracle);
  };
  for (std::size_t c = 0; c < waypointContents.size(); ++c) {
    SCOPED_TRACE("waypoint form " + std::to_string(c));
    expectSame(waypoint(waypointContents[c], c % waypointOpens.size(), "wpt"));
  }
  for (std::size_t h = 0; h < routeHeads.size(); ++h) {
    SCOPED_TRACE("route form " + std::to_string(h));
    expectSame(route(h, routePointContents.size() * 2));
  }
  std::string body;
  for (int i = 0; i < 600; ++i) {
    const std::size_t open = next(waypointOpens.size());
    body += waypoint(waypointContents[next(waypointContents.size())], open, "wpt");
  }
  for (int r = 0; r < 80; ++r) body += route(next(routeHeads.size()), next(6));
  SCOPED_TRACE("all forms in turn");
  expectSame(body);
}

// The benchmark's file with one track of its points (a tenth of its size):
// what File Open reads while it parses makes the same database, and keeps
// the same extensions, as the reading of the whole tree.
TEST(TrackPointStream, TheBenchmarksFileMakesTheSameDocumentAsTheTree) {
  const std::filesystem::path path = gpxtest::WriteTestFile("");
  gpxbench::BenchGpxSize_t size;
  size.tracks = 1;
  size.pointsPerTrack = 20000;
  ASSERT_TRUE(gpxbench::WriteBenchGpx(path.string(), size));
  const std::string read = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(path)->ToDatabase(db); });
  EXPECT_EQ(read.substr(0, read.find(';')), "12000 waypoints, 200 routes, 1 tracks of 20000 points");
  const std::string throughTree = gpxtest::Outcome([&](vdb::Database_t& db) { ImportThroughTree(path, db); });
  EXPECT_TRUE(read == throughTree);
  ExpectSameExtensions(path);
}

// What the reading made ready for the import (the tracks' polylines, the
// waypoints' entries) goes into the first database a document fills; a
// second one, filled from the same document, gets the same content.
TEST(TrackPointStream, ADocumentStoredTwiceFillsBothDatabasesAlike) {
  const std::filesystem::path path = gpxtest::WriteTestFile("");
  gpxbench::BenchGpxSize_t size;
  size.waypoints = 600;
  size.routes = 20;
  size.tracks = 3;
  size.pointsPerTrack = 450;
  ASSERT_TRUE(gpxbench::WriteBenchGpx(path.string(), size));
  const std::unique_ptr<gpxex::DocumentIntf_t> document = gpxtest::OpenFile(path);
  // The tree's reading builds no polyline: the database builds each.
  std::string polylines[3];
  auto storeInto = [&](int i) {
    return [&, i](vdb::Database_t& db) {
      if (i < 2)
        document->ToDatabase(db);
      else
        ImportThroughTree(path, db);
      polylines[i] = gpxtest::PolylineBytes(db);
    };
  };
  const std::string first = gpxtest::Outcome(storeInto(0));
  EXPECT_EQ(first.substr(0, first.find(';')), "800 waypoints, 20 routes, 3 tracks of 1350 points");
  EXPECT_TRUE(first == gpxtest::Outcome(storeInto(1)));
  EXPECT_TRUE(first == gpxtest::Outcome(storeInto(2)));
  EXPECT_FALSE(polylines[0].empty());
  EXPECT_TRUE(polylines[0] == polylines[1]);
  EXPECT_TRUE(polylines[0] == polylines[2]);
}

std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error))
    ++count;
  return count;
}

// The threads an import reads with stay within the cores the process may
// use: on one the parser reads everything itself, and on more, its own
// thread and the readers together are no more than the cores. A watcher
// free of the mask counts the process's threads from the file's opening to
// the database's filling (it can only miss a thread, never see one too
// many); the database is the one read with every core. The larger file is
// read in parts, its runs of points on threads of their own.
TEST(TrackPointStream, TheImportStartsNoMoreThreadsThanTheCoresItMayUse) {
  for (const int pointsPerTrack : {12000, 20000}) {
    SCOPED_TRACE(std::to_string(pointsPerTrack) + " points a track");
    std::string body;
    // Waypoints and routes enough for several batches of each, then
    // segments of many batches of points.
    for (int i = 0; i < 1500; ++i)
      body += "<wpt lat=\"" + std::to_string(i % 90) + ".25\" lon=\"2.5\"><name>W" + std::to_string(i) + "</name></wpt>";
    for (int r = 0; r < 300; ++r) body += "<rte><name>R</name><rtept lat=\"1\" lon=\"2\"/></rte>";
    for (int t = 0; t < 3; ++t) {
      body += "<trk><trkseg>";
      for (int p = 0; p < pointsPerTrack; ++p)
        body += "<trkpt lat=\"45." + std::to_string(p) + "\" lon=\"-110.5\"><ele>" + std::to_string(p % 700) +
                ".5</ele><time>2009-08-11T13:46:40Z</time></trkpt>";
      body += "</trkseg></trk>";
    }
    const std::filesystem::path path = gpxtest::WriteTestFile(kDeclaration + gpxtest::kGpx11Open + ">" + body + "</gpx>\n");
    const std::string everyCore = gpxtest::Outcome([&](vdb::Database_t& db) { gpxtest::OpenFile(path)->ToDatabase(db); });
    // The route points join the waypoints.
    ASSERT_NE(everyCore.find("1800 waypoints, 300 routes, 3 tracks of " + std::to_string(3 * pointsPerTrack) + " points"),
              std::string::npos)
        << everyCore.substr(0, everyCore.find(';'));
    if (pointsPerTrack == 20000) ASSERT_GT(std::filesystem::file_size(path), 4u << 20);

    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&all));
    for (unsigned want : {1u, 2u, 3u}) {
      if (want > allowed) break;
      std::atomic<bool> importing{false}, done{false}, watched{false};
      std::atomic<std::size_t> most{0};
      std::size_t before = 0;
      unsigned usable = 0;
      std::string held;
      std::thread watcher([&] {
        while (!importing.load()) std::this_thread::yield();
        while (!done.load()) most.store(std::max(most.load(), ThreadsOfThisProcess()));
        watched.store(true);
      });
      std::thread([&] {
        const cpu_set_t some = vdtest::FirstProcessors(all, want);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        usable = win::GetUsableProcessorCount();
        before = ThreadsOfThisProcess();
        importing.store(true);
        held = gpxtest::Outcome([&](vdb::Database_t& db) {
          const std::unique_ptr<gpxex::DocumentIntf_t> document = gpxtest::OpenFile(path);
          document->ToDatabase(db);
          // The read is over: what frees the document once it is done with
          // is not counted.
          done.store(true);
          while (!watched.load()) std::this_thread::yield();
        });
        done.store(true);
      }).join();
      importing.store(true);
      done.store(true);
      watcher.join();
      // This thread, the watcher and the importing thread were there before.
      const std::size_t started = most.load() > before ? most.load() - before : 0;
      EXPECT_LE(started + 1, std::max(usable, 1u)) << want << " cores, " << started << " threads started";
      if (usable == 1) {
        EXPECT_EQ(started, 0u);
      }
      EXPECT_TRUE(held == everyCore) << want << " cores";
    }
  }
}

}  // namespace
