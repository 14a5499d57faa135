// The binding framework over the test catalogue: typed reads, roots chosen by
// namespace and element name, unknown extensions, stable round trips and
// output that validates against the schema.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

#include "TestCatalog.h"
#include "support/TestEnv.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Writer.h"

// POSIX leaves it to the program to declare this; it hands the child process our own environment.
extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace testcat;

// Several values stand in a form that writing does not keep: a time with an offset, a count with
// leading zeros, upper-case hex, base64 broken over two lines and a boolean as 1. The second item
// has required members only. The extensions hold one element of the note schema and one of a
// namespace neither schema has.
const std::string kCatalogDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- a catalogue -->\n"
    "<c:Catalog xmlns:c=\"urn:vardentis:test:catalog:1\" version=\"3\">\n"
    "  <c:Name>Charts &amp; Maps</c:Name>\n"
    "  <c:Created>2010-03-01T12:30:00+02:00</c:Created>\n"
    "  <c:Item id=\"7\" inStock=\"1\">\n"
    "    <c:Title>Harbour</c:Title>\n"
    "    <c:PartNumber>006-A1234-00</c:PartNumber>\n"
    "    <c:Price>12.5</c:Price>\n"
    "    <c:Count>007</c:Count>\n"
    "    <c:Shelf>200</c:Shelf>\n"
    "    <c:Offset>-40</c:Offset>\n"
    "    <c:Released>2009-11-30</c:Released>\n"
    "    <c:Checksum>AB01</c:Checksum>\n"
    "    <c:Thumbnail>TWFu\n      TWE=</c:Thumbnail>\n"
    "    <c:Kind>Chart</c:Kind>\n"
    "    <c:Tag>sea</c:Tag><!-- between --><c:Tag>coast</c:Tag>\n"
    "  </c:Item>\n"
    "  <c:Item id=\"8\"><c:Title>Road</c:Title><c:Count>1</c:Count><c:Kind>Map</c:Kind></c:Item>\n"
    "  <c:Extensions>\n"
    "    <n:Note xmlns:n=\"urn:vardentis:test:note:1\" author=\"ann\">Look <n:Em>here</n:Em> now</n:Note>\n"
    "    <x:Unknown xmlns:x=\"urn:vardentis:test:other\"><x:Deep>kept out</x:Deep></x:Unknown>\n"
    "  </c:Extensions>\n"
    "</c:Catalog>\n";

// Built anew on each call, so no test sees what another did to its registry.
xml::SchemaMap_t BothSchemas() {
  xml::SchemaMap_t registry = CatalogSchema();
  registry.merge(NoteSchema());
  return registry;
}

// The stream carries the registry from which Read picks the root's class. It ends with this
// function while the root lives on, so the objects may not depend on it.
xml::WildcardPtr_t ReadString(const std::string& bytes, const xml::SchemaMap_t& registry) {
  xml::IStringStream_t stream(bytes, registry);
  xml::WildcardPtr_t root;
  root.Read(stream);
  return root;
}

// Writing goes by the objects' own classes, so no registry is needed. The root must not be null.
std::string WriteString(const xml::WildcardPtr_t& root) {
  xml::OStringStream_t stream;
  root->WriteDocument(stream);
  return stream.GetString();
}

// Runs xmllint on a file against a schema of resources/xml; true when valid.
bool XmllintValidates(const std::string& schema, const std::string& file) {
  const std::string schemaPath = vdtest::SourcePath(VD_RESOURCES_DIR).string() + "/xml/" + schema;
  std::vector<std::string> args = {"xmllint", "--noout", "--schema", schemaPath, file};
  // The pointers lead into the strings of args, so args must be complete before they are taken and
  // stay unchanged until the spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Gives an error number rather than setting errno. The failure is recorded here as well, so a
  // tool that cannot be started is told apart from an invalid document.
  if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "xmllint could not be started";
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and counts as not valid.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Binding, ValidDocumentReadsIntoTypedObjects) {
  const xml::WildcardPtr_t root = ReadString(kCatalogDocument, BothSchemas());
  const auto* catalog = dynamic_cast<const Catalog_t*>(root.Get());
  ASSERT_NE(catalog, nullptr);
  ASSERT_TRUE(root.GetCodePage().IsSet());
  EXPECT_EQ(root.GetCodePage().Get(), 65001);
  EXPECT_EQ(catalog->GetNamespaceUri().Get(), kCatalogNs);
  EXPECT_EQ(catalog->GetPrefix().Get(), L"c");
  EXPECT_FALSE(catalog->GetSchemaLocation().IsSet());
  EXPECT_EQ(catalog->version.Get(), 3);
  EXPECT_EQ(catalog->name.Get(), L"Charts & Maps");
  // 12:30 at +02:00 is 10:30 in UTC, the form in which times are held.
  EXPECT_EQ(catalog->created.Get(), glo::Time_t(2010, 3, 1, 10, 30, 0));
  ASSERT_EQ(catalog->items.size(), 2u);

  const Item_t& item = catalog->items[0];
  EXPECT_EQ(item.title.Get(), L"Harbour");
  // The first Get opens the optional, the second gives the value itself.
  EXPECT_EQ(item.partNumber.Get().Get(), L"006-A1234-00");
  EXPECT_EQ(item.price.Get().Get(), 12.5);
  EXPECT_EQ(item.count.Get(), 7u);
  EXPECT_EQ(item.shelf.Get().Get(), 200);
  EXPECT_EQ(item.offset.Get().Get(), -40);
  // The tm fields count years from 1900 and months from 0, so 2009-11-30 reads as 109, 10 and 30.
  EXPECT_EQ(item.released.Get().Get().tm_year, 109);
  EXPECT_EQ(item.released.Get().Get().tm_mon, 10);
  EXPECT_EQ(item.released.Get().Get().tm_mday, 30);
  EXPECT_EQ(item.checksum.Get().Get(), (std::vector<std::uint8_t>{0xAB, 0x01}));
  // TWFu decodes to three bytes and TWE= to two; the line break and spaces between them are passed
  // over.
  EXPECT_EQ(item.thumbnail.Get().Get(), (std::vector<std::uint8_t>{'M', 'a', 'n', 'M', 'a'}));
  EXPECT_EQ(item.kind.Get(), L"Chart");
  ASSERT_EQ(item.tags.size(), 2u);
  EXPECT_EQ(item.tags[1].Get(), L"coast");
  EXPECT_EQ(item.id.Get(), 7u);
  EXPECT_TRUE(item.inStock.Get().Get());

  // Absent optional elements and attributes leave their members unset, and without a Tag the list
  // is empty; neither is an error.
  const Item_t& plain = catalog->items[1];
  EXPECT_FALSE(plain.price.IsSet());
  EXPECT_FALSE(plain.inStock.IsSet());
  EXPECT_TRUE(plain.tags.empty());
}

TEST(Binding, RootClassIsChosenByNamespaceAndElementName) {
  const std::string shelf =
      "<Shelf xmlns=\"urn:vardentis:test:catalog:1\"><Label>A</Label></Shelf>";
  const std::string note = "<Note xmlns=\"urn:vardentis:test:note:1\">hi</Note>";
  // The root is a temporary that dies with the statement, so the pointer may only be compared with
  // null and not followed.
  EXPECT_NE(dynamic_cast<Shelf_t*>(ReadString(shelf, BothSchemas()).Get()), nullptr);
  EXPECT_NE(dynamic_cast<Note_t*>(ReadString(note, BothSchemas()).Get()), nullptr);
  EXPECT_NE(dynamic_cast<Catalog_t*>(ReadString(kCatalogDocument, BothSchemas()).Get()), nullptr);

  // Registered namespace, element name without a factory.
  xml::SchemaMap_t catalogOnly = xml::MakeSchemaMap<Catalog_t>(kCatalogNs, kCatalogXsd);
  EXPECT_NE(dynamic_cast<xml::UnknownWildcard_t*>(ReadString(shelf, catalogOnly).Get()), nullptr);
  // Empty registry: nothing is claimed.
  const xml::WildcardPtr_t unclaimed = ReadString(kCatalogDocument, {});
  ASSERT_NE(dynamic_cast<xml::UnknownWildcard_t*>(unclaimed.Get()), nullptr);
  // An unclaimed root still knows its namespace, but its element name is empty.
  EXPECT_EQ(unclaimed->GetNamespaceUri().Get(), kCatalogNs);
  EXPECT_EQ(unclaimed->GetElementName(), L"");
}

TEST(Binding, UnknownExtensionIsReadAsUnknownWildcardAndNotWrittenBack) {
  const xml::WildcardPtr_t root = ReadString(kCatalogDocument, BothSchemas());
  // The cast to a reference throws when the class is wrong, which fails the test without a
  // separate check for null.
  const auto& catalog = dynamic_cast<const Catalog_t&>(*root);
  const auto& any = catalog.extensions.Get().any;
  ASSERT_EQ(any.size(), 2u);
  const auto* note = dynamic_cast<const Note_t*>(any[0].Get());
  ASSERT_NE(note, nullptr);
  // The text of Em is not among the pieces, and the spaces next to it are kept.
  EXPECT_EQ(note->text, (std::vector<std::wstring>{L"Look ", L" now"}));
  EXPECT_EQ(note->author.Get().Get(), L"ann");
  const auto* unknown = dynamic_cast<const xml::UnknownWildcard_t*>(any[1].Get());
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->GetNamespaceUri().Get(), L"urn:vardentis:test:other");
  EXPECT_EQ(unknown->GetPrefix().Get(), L"x");

  const std::string written = WriteString(root);
  EXPECT_THAT(written, HasSubstr("<n:Note xmlns:n=\"urn:vardentis:test:note:1\" author=\"ann\">"));
  // Neither the element's name nor the text of its child may be left in the output.
  EXPECT_THAT(written, Not(HasSubstr("Unknown")));
  EXPECT_THAT(written, Not(HasSubstr("kept out")));
}

TEST(Binding, WriteReadWriteGivesIdenticalBytes) {
  const std::string first = WriteString(ReadString(kCatalogDocument, BothSchemas()));
  // The first read normalises: comments go, the time is written in UTC,
  // decimals get seven places, numbers and booleans their plain forms.
  EXPECT_THAT(first, Not(HasSubstr("<!--")));
  EXPECT_THAT(first, HasSubstr("<c:Created>2010-03-01T10:30:00Z</c:Created>"));
  EXPECT_THAT(first, HasSubstr("<c:Price>12.5000000</c:Price>"));
  EXPECT_THAT(first, HasSubstr("<c:Count>7</c:Count>"));
  EXPECT_THAT(first, HasSubstr("<c:Checksum>ab01</c:Checksum>"));
  EXPECT_THAT(first, HasSubstr("<c:Thumbnail>TWFuTWE=</c:Thumbnail>"));
  EXPECT_THAT(first, HasSubstr("inStock=\"true\""));
  // The note's mixed content keeps its text: no white space is added to it.
  EXPECT_THAT(first, HasSubstr(">Look  now<n:Em>here</n:Em></n:Note>"));

  // The first output is already in normal form, so reading and writing it must change nothing.
  const std::string second = WriteString(ReadString(first, BothSchemas()));
  EXPECT_EQ(second, first);
  EXPECT_EQ(WriteString(ReadString(second, BothSchemas())), second);
}

TEST(Binding, WriteReadWriteOfPrettyPrintedDocumentGivesIdenticalBytes) {
  std::string document = kCatalogDocument;
  // Cuts from the indentation before Extensions up to the catalogue's end tag, which takes the
  // note's mixed content out of the document. The second argument of erase is a length, hence the
  // difference.
  document.erase(document.find("  <c:Extensions>"), document.find("</c:Catalog>") - document.find("  <c:Extensions>"));
  const std::string first = WriteString(ReadString(document, BothSchemas()));
  // The objects do not hold the source's white space between elements, so this line break and
  // indentation are the writer's own.
  EXPECT_THAT(first, HasSubstr("\n    <c:Title>Harbour</c:Title>\n"));
  const std::string second = WriteString(ReadString(first, BothSchemas()));
  EXPECT_EQ(second, first);
}

TEST(Binding, WrittenDocumentValidatesWithXmllint) {
  const auto dir = vdtest::MakeTempDir();
  const auto read = dir / "read.xml";
  {
    // The stream's life ends with this block, before xmllint opens the file.
    xml::OFileStream_t stream(read.wstring());
    ReadString(kCatalogDocument, BothSchemas())->WriteDocument(stream);
  }
  EXPECT_TRUE(XmllintValidates("VdTestCatalog.xsd", read.string()));

  // A document built by the program, with its schema location.
  xml::WildcardPtr_t built(new Catalog_t(L"VdTestCatalog.xsd", {}, String_t(L"Built"),
                                         DateTime_t(glo::Time_t(2011, 5, 6, 7, 8, 9)), UShort_t(1)));
  // The reference leads into the object that built owns, so the changes below show in what is
  // written.
  auto& catalog = dynamic_cast<Catalog_t&>(*built);
  catalog.items.Get().push_back(Item_t(String_t(L"One"), UInt_t(1), Kind_t(L"Book"), Positive_t(5)));
  // Assigning a value is what sets an optional member; until then the item would be written
  // without a price.
  catalog.items.Get()[0].price = Decimal_t(0.1);
  catalog.items.Get()[0].partNumber = PartNumber_t(L"006-A1234-00");
  catalog.extensions = Extensions_t({xml::WildcardPtr_t(new Note_t(L"VdTestNote.xsd", L"n", {L"note"}))});
  const std::string text = WriteString(built);
  // The catalogue was given no prefix, so its namespace is declared as the default one.
  EXPECT_THAT(text, HasSubstr("<Catalog xmlns=\"urn:vardentis:test:catalog:1\""));
  // The root's attribute gathers the locations of nested extensions too, as pairs of namespace and
  // file, the root's pair first.
  EXPECT_THAT(text, HasSubstr("xsi:schemaLocation=\"urn:vardentis:test:catalog:1 VdTestCatalog.xsd "
                              "urn:vardentis:test:note:1 VdTestNote.xsd\""));
  const auto builtPath = dir / "built.xml";
  vdtest::WriteFileBytes(builtPath, text);
  EXPECT_TRUE(XmllintValidates("VdTestCatalog.xsd", builtPath.string()));
}

TEST(Binding, MissingRequiredContentIsAParseFailure) {
  // Everything required is present except the item's Count.
  const std::string noCount =
      "<Catalog xmlns=\"urn:vardentis:test:catalog:1\" version=\"1\"><Name>n</Name>"
      "<Created>2010-03-01T00:00:00Z</Created><Item id=\"1\"><Title>t</Title><Kind>Map</Kind></Item>"
      "</Catalog>";
  // Not validated (no schema given to the reader), the classes themselves
  // refuse what they need and say what is missing.
  xml::IStringStream_t stream(noCount);
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  try {
    Catalog_t catalog(reader.GetDocumentElement(), stream);
    // Reached only when nothing was thrown; without it a reader that accepts the document would
    // pass the test.
    FAIL();
  } catch (const xml::ParseException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Required element 'Count' is missing in element 'Item'.");
  }
  // With the schema, validation refuses it first, naming the place.
  try {
    ReadString(noCount, CatalogSchema());
    FAIL();
  } catch (const xml::ParseException_t& e) {
    // Only the beginning is compared, because the character position and the description of the
    // error follow it. A string stream has no path, so a fixed name stands in its place.
    EXPECT_THAT(e.GetMessage(), StartsWith(L"Error: \nFile Path: String Stream, line: 1, char: "));
  }
}

TEST(Binding, CanParseFileTellsXmlFromOtherFiles) {
  const auto dir = vdtest::MakeTempDir();
  vdtest::WriteFileBytes(dir / "a.xml", kCatalogDocument);
  vdtest::WriteFileBytes(dir / "b.txt", "name,lat,lon\n");
  EXPECT_TRUE(xml::CanParseFile((dir / "a.xml").wstring()));
  EXPECT_FALSE(xml::CanParseFile((dir / "b.txt").wstring()));
  // A file that does not exist and a directory are both answered with false; an exception here
  // would fail the test.
  EXPECT_FALSE(xml::CanParseFile((dir / "none.xml").wstring()));
  EXPECT_FALSE(xml::CanParseFile(dir.wstring()));
}

TEST(Binding, RestrictedTypesCheckOnlyProgramValues) {
  EXPECT_NO_THROW(PartNumber_t(L"006-A1234-00"));
  // One lower-case letter, then one character too many at the end, then one at the start. The last
  // two show that the pattern must cover the whole text, not just be found in it.
  EXPECT_THROW(PartNumber_t(L"006-a1234-00"), glo::OutOfRange_t);
  EXPECT_THROW(PartNumber_t(L"006-A1234-00X"), glo::OutOfRange_t);
  EXPECT_THROW(PartNumber_t(L"X006-A1234-00"), glo::OutOfRange_t);
  EXPECT_NO_THROW(Kind_t(L"Map"));
  EXPECT_THROW(Kind_t(L"map"), glo::OutOfRange_t);

  // Read from a document (here without its schema) the text is taken as it is.
  xml::IStringStream_t stream("<r><p>006-a1234-00X</p><k>map</k></r>");
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  const auto root = reader.GetDocumentElement();
  EXPECT_EQ(PartNumber_t(xml::GetChildElement(root, L"p"), stream).Get(), L"006-a1234-00X");
  const Kind_t kind(xml::GetChildElement(root, L"k"), stream);
  // Copying uses the implicit copy constructor, not the one that checks, so a value outside the
  // list passes from object to object without a throw.
  EXPECT_EQ(Kind_t(kind).Get(), L"map");
}

TEST(Binding, ChildLookupComparesNodeNamesBuiltFromTheParentPrefix) {
  // Both the prefix and the default namespace are urn:a, so by namespace all three children are
  // the same c. The lookup compares the name as written, p:c, and so passes over the first child
  // and finds two.
  xml::IStringStream_t stream(
      "<p:r xmlns:p=\"urn:a\" xmlns=\"urn:a\"><c>default</c><p:c>first</p:c><p:c>second</p:c></p:r>");
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  const auto root = reader.GetDocumentElement();
  EXPECT_EQ(String_t(xml::GetChildElement(root, L"c"), stream).Get(), L"first");
  EXPECT_EQ(xml::GetChildElements(root, L"c").size(), 2u);
  // An absent child gives a null node rather than an exception; the member's class then decides
  // whether that is an error.
  EXPECT_TRUE(xml::GetChildElement(root, L"d").IsNull());
}

TEST(Binding, ChildLookupTakesTheWholeNameAndNoOther) {
  // Names that begin or end another, a qualified name asked for as it
  // stands, and names of characters the parser's text holds otherwise
  // (past the first plane, or with a zero, where the name ends).
  xml::IStringStream_t plain(
      "<r><ab>1</ab><a>2</a><abc>3</abc><x:a xmlns:x=\"urn:x\">4</x:a></r>");
  // With a prefixed parent the prefix is put before the name asked for. So "a" finds p:a and not
  // the plain a, while "p:a" would have to be written p:p:a and finds nothing. The unprefixed
  // document above takes "x:a" as it stands.
  xml::IStringStream_t prefixed(
      "<p:r xmlns:p=\"urn:a\"><p:ab>1</p:ab><p:a>2</p:a><pa>3</pa><a>4</a><p:abc>5</p:abc></p:r>");
  const struct {
    xml::IStringStream_t* stream;
    // A wide string rather than a pointer, so that a name can hold a zero inside: the three
    // characters a, zero, b are looked up as "a". The name U+10000 is one wide character but two
    // UTF-16 units, and must be compared without matching anything.
    std::wstring name;
    const wchar_t* text;  // null: no such child
  } cases[] = {
      {&plain, L"a", L"2"},          {&plain, L"ab", L"1"},         {&plain, L"abc", L"3"},
      {&plain, L"b", nullptr},       {&plain, L"", nullptr},        {&plain, L"abcd", nullptr},
      {&plain, L"x:a", L"4"},        {&plain, L"A", nullptr},       {&plain, std::wstring(L"a\0b", 3), L"2"},
      {&plain, L"\U00010000", nullptr},
      {&prefixed, L"a", L"2"},       {&prefixed, L"ab", L"1"},      {&prefixed, L"abc", L"5"},
      {&prefixed, L"p:a", nullptr},  {&prefixed, L"", nullptr},     {&prefixed, L"b", nullptr},
  };
  for (const auto& c : cases) {
    xml::IStringStream_t& stream = *c.stream;
    // Several cases share one stream, so each new reader must be able to take the document from
    // its start again.
    xml::Reader_t reader(stream, xml::SchemaList_t{});
    const xml::DomNode_t child = xml::GetChildElement(reader.GetDocumentElement(), c.name);
    if (c.text == nullptr) {
      // Both lookups have to agree on each name; the name is printed to tell which case failed.
      EXPECT_TRUE(child.IsNull()) << c.name;
      EXPECT_TRUE(xml::GetChildElements(reader.GetDocumentElement(), c.name).empty()) << c.name;
    } else {
      EXPECT_EQ(String_t(child, stream).Get(), c.text) << c.name;
      EXPECT_EQ(xml::GetChildElements(reader.GetDocumentElement(), c.name).size(), 1u) << c.name;
    }
  }
}

// A member that counts the copies made of it.
struct CopyCounted_t : xml::Element_t {
  CopyCounted_t(const xml::DomNode_t& node, xml::IStream_t&) : texts(xml::ReadText(xml::DomElement_t(node))) {}
  CopyCounted_t(const CopyCounted_t& other) : xml::Element_t(other), texts(other.texts) { ++copies; }
  // Has to be declared: the copy constructor above suppresses the implicit move, and moves would
  // then fall back to counted copies.
  CopyCounted_t(CopyCounted_t&&) = default;
  CopyCounted_t& operator=(const CopyCounted_t& other) {
    texts = other.texts;
    ++copies;
    return *this;
  }
  CopyCounted_t& operator=(CopyCounted_t&&) = default;
  void WriteMembers(const xml::DomElement_t&) const override {}
  std::vector<std::wstring> texts;
  // Shared by all objects of the class, so a test sets it to zero before it counts.
  static inline int copies = 0;
};

TEST(Binding, OptionalMembersAreTakenOverNotCopied) {
  // A member read from a document, and the records holding it, move: texts
  // megabytes long are never copied on the way.
  const std::string text(100000, 'a');
  xml::IStringStream_t stream("<r><t>" + text + "</t></r>");
  xml::Reader_t reader(stream, xml::SchemaList_t{});
  CopyCounted_t::copies = 0;
  xml::Optional_t<CopyCounted_t> read(xml::GetChildElement(reader.GetDocumentElement(), L"t"), stream);
  ASSERT_TRUE(read.IsSet());
  EXPECT_EQ(CopyCounted_t::copies, 0);
  // Moving a vector hands over its buffer, so the strings inside stay where they are and this
  // address must survive. A copy would have storage of its own.
  const wchar_t* storage = read.Get().texts.at(0).data();
  std::vector<xml::Optional_t<CopyCounted_t>> held;
  held.push_back(std::move(read));
  // When the vector has to grow, it moves its elements only if their move constructor is noexcept
  // and copies them otherwise, so the count below covers that as well.
  held.emplace_back();
  held.back() = std::move(held.front());
  EXPECT_EQ(CopyCounted_t::copies, 0);
  // Once moved from, the optional is unset, unlike std::optional, which would still hold a
  // moved-from value.
  EXPECT_FALSE(held.front().IsSet());
  EXPECT_EQ(held.back().Get().texts.at(0).data(), storage);
  EXPECT_EQ(held.back().Get().texts.at(0), std::wstring(text.begin(), text.end()));
  // A copy is still one.
  const xml::Optional_t<CopyCounted_t> copy(held.back());
  // Exactly one: building the optional from another copies the member once, with no further
  // temporary copy.
  EXPECT_EQ(CopyCounted_t::copies, 1);
  EXPECT_EQ(copy.Get().texts, held.back().Get().texts);
}

TEST(Binding, NoSchemaLocationMeansNoSchemaInstanceAttributes) {
  // The empty braces leave both the schema location and the prefix unset.
  xml::WildcardPtr_t root(new Note_t({}, {}, {L"plain"}));
  const std::string text = WriteString(root);
  EXPECT_THAT(text, HasSubstr("<Note xmlns=\"urn:vardentis:test:note:1\">plain</Note>"));
  // Searching for the bare prefix covers the namespace declaration as well as the schemaLocation
  // attribute.
  EXPECT_THAT(text, Not(HasSubstr("xsi")));
}

}  // namespace
