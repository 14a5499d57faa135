// The extensions elements of a GPX 1.1 file read into one tree keep their
// elements in a few shared DOM documents, not in one document each (which
// cost about 7 KB apiece), and each still reads back as the file has it: a
// sweep over the sizes that each reading splits differently (one batch or
// many, the root's own reading or a few threads), through File Open's
// reading while the file is parsed and through the finished tree's.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "GpxexImport.h"
#include "GpxexTestFiles.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

const std::string kOtherNs = "urn:other";

// Waypoint i has extension <o:w>wI</o:w>; route r <o:r>rR</o:r>, its
// points <o:p>rR.P</o:p>; the track <o:t>t</o:t>.
std::string Body(int waypoints, int routes) {
  std::string body;
  for (int i = 0; i < waypoints; ++i)
    body += "<wpt lat=\"1\" lon=\"2\"><name>W" + std::to_string(i) + "</name><extensions><o:w>w" + std::to_string(i) +
            "</o:w></extensions></wpt>";
  for (int r = 0; r < routes; ++r) {
    body += "<rte><extensions><o:r>r" + std::to_string(r) + "</o:r></extensions>";
    for (int p = 0; p < 2; ++p)
      body += "<rtept lat=\"3\" lon=\"4\"><extensions><o:p>r" + std::to_string(r) + "." + std::to_string(p) +
              "</o:p></extensions></rtept>";
    body += "</rte>";
  }
  return body + "<trk><extensions><o:t>t</o:t></extensions><trkseg><trkpt lat=\"5\" lon=\"6\"/></trkseg></trk>";
}

std::string Utf8(const XMLCh* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// "{namespace}local=text" of each element.
std::vector<std::string> DescribeExtensions(const gpx11::extensionsType& extensions) {
  std::vector<std::string> out;
  for (const xercesc::DOMElement& element : extensions.any())
    out.push_back("{" + Utf8(element.getNamespaceURI()) + "}" + Utf8(element.getLocalName()) + "=" +
                  Utf8(element.getTextContent()));
  return out;
}

// Every extensions element of the tree holds what the body wrote; the
// count of them and of the documents they use.
void ExpectExtensions(const gpx11::gpxType& tree, int waypoints, int routes, std::size_t& extensions,
                      std::set<const xercesc::DOMDocument*>& documents) {
  auto check = [&](const gpx11::extensionsType& read, const std::string& local, const std::string& text) {
    ++extensions;
    documents.insert(&read.dom_document());
    EXPECT_EQ(DescribeExtensions(read), std::vector<std::string>{"{" + kOtherNs + "}" + local + "=" + text});
  };
  ASSERT_EQ(tree.wpt().size(), static_cast<std::size_t>(waypoints));
  ASSERT_EQ(tree.rte().size(), static_cast<std::size_t>(routes));
  ASSERT_EQ(tree.trk().size(), 1u);
  for (int i = 0; i < waypoints; ++i) {
    ASSERT_TRUE(tree.wpt()[i].extensions().present());
    check(*tree.wpt()[i].extensions(), "w", "w" + std::to_string(i));
  }
  for (int r = 0; r < routes; ++r) {
    const gpx11::rteType& rte = tree.rte()[r];
    ASSERT_TRUE(rte.extensions().present());
    check(*rte.extensions(), "r", "r" + std::to_string(r));
    ASSERT_EQ(rte.rtept().size(), 2u);
    for (int p = 0; p < 2; ++p) {
      ASSERT_TRUE(rte.rtept()[p].extensions().present());
      check(*rte.rtept()[p].extensions(), "p", "r" + std::to_string(r) + "." + std::to_string(p));
    }
  }
  ASSERT_TRUE(tree.trk()[0].extensions().present());
  check(*tree.trk()[0].extensions(), "t", "t");
}

std::filesystem::path WriteBody(int waypoints, int routes) {
  return gpxtest::WriteTestFile(gpxtest::Gpx11(Body(waypoints, routes), " xmlns:o=\"" + kOtherNs + "\""));
}

// The tree as the finished document's reading builds it, without a stream.
std::unique_ptr<gpx11::gpxType> ReadThroughTree(const std::filesystem::path& path) {
  xml::IFileStream_t stream(glo::FromUtf8(path.string()));
  xml::Reader_t reader(stream, gpxex::MakeSchemaSet());
  return gpxex::impl::BuildGpx11Content(*reader.GetDocumentElement().Get()).tree;
}

// Small (one batch, the root's reading), past the threads' threshold, and
// many batches on every thread.
const int kSizes[][2] = {{10, 2}, {600, 30}, {3000, 100}};

TEST(Extensions11, FileOpenSharesAFewDocumentsAmongAllExtensions) {
  for (const auto& [waypoints, routes] : kSizes) {
    SCOPED_TRACE(std::to_string(waypoints) + " waypoints");
    const auto document = gpxtest::OpenFile(WriteBody(waypoints, routes));
    const auto* doc11 = dynamic_cast<const gpxex::Document11_t*>(document.get());
    ASSERT_TRUE(doc11 && doc11->GetTree());
    std::size_t extensions = 0;
    std::set<const xercesc::DOMDocument*> documents;
    ExpectExtensions(*doc11->GetTree(), waypoints, routes, extensions, documents);
    EXPECT_EQ(extensions, static_cast<std::size_t>(waypoints + 3 * routes + 1));
    // A document for each batch of waypoints and routes read, and the root's.
    EXPECT_LE(documents.size(), extensions / 100 + 2);
  }
}

TEST(Extensions11, TheTreesReadingSharesAFewDocumentsAmongAllExtensions) {
  for (const auto& [waypoints, routes] : kSizes) {
    SCOPED_TRACE(std::to_string(waypoints) + " waypoints");
    const std::unique_ptr<gpx11::gpxType> tree = ReadThroughTree(WriteBody(waypoints, routes));
    ASSERT_TRUE(tree);
    std::size_t extensions = 0;
    std::set<const xercesc::DOMDocument*> documents;
    ExpectExtensions(*tree, waypoints, routes, extensions, documents);
    // One for each thread the waypoints and the routes are read on, and the root's.
    EXPECT_LE(documents.size(), 9u);
  }
}

// A waypoint taken out of its tree keeps its extensions after the tree and
// every other element of their document are gone; a copy outside any tree
// read under an owner has a document of its own, which no other thread's
// tree changes.
TEST(Extensions11, AnExtensionOutlivesItsTreeAndACopyHasItsOwnDocument) {
  std::unique_ptr<gpx11::gpxType> tree = ReadThroughTree(WriteBody(600, 30));
  ASSERT_TRUE(tree && tree->wpt().size() == 600u);
  const gpx11::wptType copy(tree->wpt()[7]);
  ASSERT_TRUE(copy.extensions().present());
  EXPECT_NE(&copy.extensions()->dom_document(), &tree->wpt()[7].extensions()->dom_document());
  std::unique_ptr<gpx11::wptType> taken;
  tree->wpt().detach(tree->wpt().begin() + 5, taken);
  tree.reset();
  ASSERT_TRUE(taken && taken->extensions().present());
  EXPECT_EQ(DescribeExtensions(*taken->extensions()), std::vector<std::string>{"{" + kOtherNs + "}w=w5"});
  EXPECT_EQ(DescribeExtensions(*copy.extensions()), std::vector<std::string>{"{" + kOtherNs + "}w=w7"});
}

}  // namespace
