// Elements taken out of the tree while the document is parsed: the taker
// sees what a reader of the finished tree would see in them, the tree keeps
// everything else, and the parser's bounds and checks hold inside them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "xml/XML_ElementStream.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

namespace xc = XERCES_CPP_NAMESPACE;
using ::testing::HasSubstr;

// Parses the same bytes twice, once plainly and once with a Taker_t attached, and compares the two
// outcomes as strings. TreeView and Taker_t write one shared notation, the first from a finished
// tree, the second from the parser's callbacks, so any change to the notation has to be made in
// both. FindTaken works out from the plain tree what the taker should have received. Parsing
// happens in the constructor of Reader_t, so the taker's records are complete once that returns.
// Narrow makes the text printable and turns each non-ASCII unit into '?', so the test inputs
// should stay ASCII.
std::string Narrow(const XMLCh* text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

// A null pointer gives an empty string, so a node without a namespace shows as {}, the same as one
// with an empty namespace.
std::string Narrow(const XMLCh* text) {
  return text ? Narrow(text, std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(text))) : "";
}

// Sorted because a DOM attribute map and the parser's callbacks need not list attributes in the
// same order. The vector is a copy, so the caller's list keeps its order.
std::string AttributeView(std::vector<std::string> attributes) {
  std::sort(attributes.begin(), attributes.end());
  std::string out;
  for (const auto& a : attributes) out += " " + a;
  return out;
}

// What a reader of elements and text finds in a tree: elements with their
// namespace, names and attributes, text and CDATA as text, an entity
// reference as "&" (its replacement passed over), nothing else.
std::string TreeView(const xc::DOMNode& node, const std::string& skipped = {}) {
  std::string out;
  for (const xc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
    switch (child->getNodeType()) {
      case xc::DOMNode::TEXT_NODE:
      case xc::DOMNode::CDATA_SECTION_NODE: out += Narrow(child->getNodeValue()); break;
      // Not descended into, so the replacement text does not show up; the taker's EntityReference
      // writes the same sign.
      case xc::DOMNode::ENTITY_REFERENCE_NODE: out += "&"; break;
      case xc::DOMNode::ELEMENT_NODE: {
        // Drops the element with its whole subtree. An empty name skips nothing.
        if (!skipped.empty() && Narrow(child->getLocalName()) == skipped) break;
        std::vector<std::string> attributes;
        const xc::DOMNamedNodeMap* map = child->getAttributes();
        for (XMLSize_t i = 0; map && i < map->getLength(); ++i) {
          const xc::DOMNode* a = map->item(i);
          attributes.push_back("{" + Narrow(a->getNamespaceURI()) + "}" + Narrow(a->getNodeName()) + "=" +
                               Narrow(a->getNodeValue()));
        }
        // For example, <b x="1">t</b> becomes <{}b {}x=1>t</>. The end mark needs no name, since
        // nesting alone tells which element it closes.
        out += "<{" + Narrow(child->getNamespaceURI()) + "}" + Narrow(child->getNodeName()) +
               AttributeView(attributes) + ">" + TreeView(*child, skipped) + "</>";
        break;
      }
      // Comments, processing instructions and the document type leave no trace.
      default: break;
    }
  }
  return out;
}

// The elements named `take` that a reader of the tree would find: children
// of elements, not inside entity references nor inside another `take`.
void FindTaken(const xc::DOMNode& node, std::vector<std::string>& views) {
  for (const xc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) {
    // Entity reference nodes are passed over here as well, so a take in their replacement is not
    // found.
    if (child->getNodeType() != xc::DOMNode::ELEMENT_NODE) continue;
    if (Narrow(child->getLocalName()) == "take") {
      // Its own view is that of a parent holding only it.
      xc::DOMNode* copy = child->cloneNode(true);
      // TreeView shows the children of a node but not the node itself, so the copy needs a parent
      // to appear with its own name and attributes.
      xc::DOMElement* holder = child->getOwnerDocument()->createElement(u"holder");
      holder->appendChild(copy);
      views.push_back(TreeView(*holder));
      // The holder was not inserted into the document; releasing it frees it together with the
      // copy below it.
      holder->release();
      // No descent into a taken element: a take inside it is part of its content, not an entry of
      // its own.
      continue;
    }
    FindTaken(*child, views);
  }
}

// Takes the elements named "take" below the root and writes what it gets in
// the form of TreeView.
class Taker_t : public xml::ElementStreamIntf_t {
 public:
  bool TakesElement(const XMLCh* ns, const XMLCh* localName, std::size_t depth) override {
    // Recorded before the decision, so the list also shows elements that were offered and
    // declined. The root has depth 0.
    offered.push_back(Narrow(localName) + "@" + std::to_string(depth));
    (void)ns;
    return takeAll || Narrow(localName) == "take";
  }
  void StartElement(const XMLCh* ns, const XMLCh*, const XMLCh* qualifiedName,
                    const xml::StreamedAttribute_t* attributes, std::size_t count) override {
    // Only an outermost taken element begins a new view; nested ones continue the current string.
    if (open == 0) views.emplace_back();
    ++open;
    std::vector<std::string> list;
    for (std::size_t i = 0; i < count; ++i)
      list.push_back("{" + Narrow(attributes[i].namespaceUri) + "}" + Narrow(attributes[i].qualifiedName) + "=" +
                     Narrow(attributes[i].value, attributes[i].valueLength));
    views.back() += "<{" + Narrow(ns) + "}" + Narrow(qualifiedName) + AttributeView(list) + ">";
  }
  void EndElement() override {
    // Back at zero once each start has met its end, which the tests check after parsing.
    --open;
    views.back() += "</>";
  }
  // Appends, so it makes no difference whether the parser delivers a text whole or in several
  // pieces.
  void Characters(const XMLCh* text, std::size_t length) override { views.back() += Narrow(text, length); }
  void EntityReference() override { views.back() += "&"; }

  bool takeAll = false;
  int open = 0;
  std::vector<std::string> views;
  std::vector<std::string> offered;
};

// The declarations do part of the work: fixed has a default, so even <take/> must arrive with
// fixed=dflt, and inner hides a take inside an entity. The types also let the validation case
// fail, since c may hold only text.
const char kDoctype[] =
    "<!DOCTYPE r [\n"
    "<!ELEMENT r ANY><!ELEMENT take ANY><!ELEMENT b ANY><!ELEMENT c (#PCDATA)>\n"
    "<!ATTLIST take id CDATA #IMPLIED fixed CDATA \"dflt\" xmlns:p CDATA #IMPLIED xmlns CDATA #IMPLIED>\n"
    "<!ATTLIST b p:x CDATA #IMPLIED>\n"
    "<!ENTITY five \"5\">\n"
    "<!ENTITY inner \"<take id='in-entity'>hidden</take>\">\n"
    "<!ENTITY mixed \"a<b>b</b>c\">\n"
    "]>\n";

TEST(ElementStream, TakenElementsReachTheTakerAsTheTreeWouldHoldThem) {
  const struct Case_t {
    const char* what;
    std::string body;
  } cases[] = {
      {"text and attributes", "<r><take id=\"1\">one</take><b>kept</b><take id=\"2\">two</take></r>"},
      {"an empty element and a default attribute", "<r><take/><take id=\"x\"/></r>"},
      {"nested elements, a prefix and its declaration",
       "<r><take xmlns:p=\"urn:p\"><b p:x=\"v\">in</b><b/>tail</take></r>"},
      {"a default namespace declared on a taken element", "<r><take xmlns=\"urn:d\"/></r>"},
      {"character references, predefined entities and CDATA",
       "<r><take>&#65;&lt;&amp;<![CDATA[<raw>]]>z</take></r>"},
      {"comments and processing instructions are passed over",
       "<r><take>a<!-- c --><?pi data?>b</take><!-- kept? --></r>"},
      {"entity references inside a taken element", "<r><take>1&five;2&mixed;3</take></r>"},
      {"a take inside an entity reference stays in the tree", "<r>&inner;<take>out</take></r>"},
      {"a take inside a take is content", "<r><take><take>deep</take></take></r>"},
      {"takes below kept elements", "<r><b><take>x</take><b><take>y</take></b></b></r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = kDoctype + c.body;
    // Each parse gets a stream of its own, because the first one reads its input to the end.
    xml::IStringStream_t plainInput(bytes);
    xml::Reader_t plain(plainInput, xml::SchemaList_t{});
    std::vector<std::string> expected;
    FindTaken(*plain.GetDocumentElement().Get(), expected);

    Taker_t taker;
    xml::IStringStream_t takenInput(bytes);
    xml::Reader_t taken(takenInput, xml::SchemaList_t{}, xml::Doctype_t::kAllowed, &taker);
    EXPECT_EQ(taker.views, expected);
    // Equal views alone would not prove that the calls were balanced, so the count is checked too.
    EXPECT_EQ(taker.open, 0);
    // The tree holds everything else, as it would have.
    EXPECT_EQ(TreeView(*taken.GetDocument().GetDomDocument()),
              TreeView(*plain.GetDocument().GetDomDocument(), "take"));
  }
}

TEST(ElementStream, ElementsAreOfferedByDepthAndTheRootStays) {
  Taker_t taker;
  // The taker now accepts whatever it is offered, the root included, yet the root must remain in
  // the tree.
  taker.takeAll = true;
  xml::IStringStream_t input(std::string(kDoctype) + "<r><b><c>1</c></b>&inner;<c>2</c></r>");
  // The c inside b is missing from the offers because b was already taken; only the second c,
  // directly below the root, is offered.
  xml::Reader_t reader(input, xml::SchemaList_t{}, xml::Doctype_t::kAllowed, &taker);
  // Content of taken elements and of entity references is not offered.
  EXPECT_EQ(taker.offered, (std::vector<std::string>{"r@0", "b@1", "c@1"}));
  // Both taken children are gone, and the entity reference between them has kept its place.
  EXPECT_EQ(TreeView(*reader.GetDocument().GetDomDocument()), "<{}r>&</>");
  EXPECT_EQ(taker.views, (std::vector<std::string>{"<{}b><{}c>1</></>", "<{}c>2</>"}));
}

TEST(ElementStream, BoundsAndChecksHoldInsideTakenElements) {
  // Gives depth start tags followed by as many end tags; 600 of them exceed the 512 levels named
  // in the expected message.
  auto nested = [](std::size_t depth) {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "<b>";
    for (std::size_t i = 0; i < depth; ++i) s += "</b>";
    return s;
  };
  std::string manyAttributes = "<b";
  // The names differ, a0 to a299, since a repeated attribute would be a well-formedness error of
  // its own.
  for (int i = 0; i < 300; ++i) manyAttributes += " a" + std::to_string(i) + "=\"v\"";
  manyAttributes += "/>";
  std::string expansions;
  // Each reference yields a single character, so it is the number of references that grows large,
  // not the text.
  for (int i = 0; i < 1001; ++i) expansions += "&five;";
  const struct Case_t {
    const char* what;
    std::string body;
    // Only a fragment of the message, so the wording around it may change.
    const wchar_t* says;
    bool withDoctype = true;
  } cases[] = {
      {"nesting", "<r><take>" + nested(600) + "</take></r>", L"nested more than 512"},
      // Undeclared attributes would fail validation first.
      {"attributes", "<r><take>" + manyAttributes + "</take></r>", L"more than 256 attributes", false},
      {"entity expansions", "<r><take>" + expansions + "</take></r>", L"entit"},
      {"the document type", "<r><take><c><b/></c></take></r>", L"not allowed for content model"},
      {"well-formedness", "<r><take><b></take></r>", L"Fatal Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Taker_t taker;
    xml::IStringStream_t input((c.withDoctype ? kDoctype : "") + c.body);
    try {
      // The error has to come out of the constructor, even though the faulty content goes to the
      // taker and not into the tree.
      xml::Reader_t reader(input, xml::SchemaList_t{}, xml::Doctype_t::kAllowed, &taker);
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const xml::ParseException_t& e) {
      EXPECT_THAT(e.GetMessage(), HasSubstr(c.says));
    }
  }
}

}  // namespace
