// The device description files: the factory's choice of reader, loading with
// and without the extension schemas, the bindings' reading and writing, the
// queries of the three readers and the rename. Every fixture is judged by
// xmllint with the project's schemas, so a test never leans on a document
// the schemas would judge otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "devfile/DevFile.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev1.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev2.h"
#include "kdx/devicefile/KDX_KorvexDeviceFilev3.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "kdx/devicefile/KDX_MstorCm1Binding.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "xml/XML_Exception.h"
#include "xml/XML_KeptWildcard.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

namespace fs = std::filesystem;
using devfile::DataType;
using devfile::Description;
using devfile::File;
using devfile::UpdateFile;
using Reader_t = glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t>;

// The folder comes from a macro set by the build and is resolved once, during static
// initialisation, before a test runs.
const std::string kSchemaDir = vdtest::SourcePath(KDX_SCHEMA_DIR).string();

// xmllint's verdict on the text: against the main schema of its version
// alone, or with every carried schema loaded (extensions validated too).
bool Valid(const std::string& text, int version, bool withExtensions = true) {
  const fs::path dir = vdtest::MakeTempDir("kdxlint");
  vdtest::WriteFileBytes(dir / "doc.xml", text);
  const std::string main = kSchemaDir + "/KorvexDevicev" + std::to_string(version) + ".xsd";
  std::string schema = main;
  // xmllint takes a single schema here, so the extension schemas are reached through a wrapper
  // that does nothing but import one schema per namespace. With the main schema alone, the content
  // of an extension element has no declaration to be checked against, which is why a document can
  // pass without extensions and fail with them.
  if (withExtensions) {
    const std::pair<std::string, std::string> all[] = {
        {devfile::MainNamespace(version), main},
        {devfile::kDeviceExtension1, kSchemaDir + "/KorvexDeviceExtensionsv1.xsd"},
        {devfile::kDeviceExtension4, kSchemaDir + "/KorvexDeviceExtensionsv4.xsd"},
        {devfile::kCustomMaps, kSchemaDir + "/CustomMapsExtensionv1.xsd"},
        {devfile::kAppPath, kSchemaDir + "/AppPathExtensionv1.xsd"}};
    std::string imports;
    for (const auto& [ns, file] : all) imports += "<xsd:import namespace=\"" + ns + "\" schemaLocation=\"" + file + "\"/>";
    vdtest::WriteFileBytes(dir / "all.xsd",
                           "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" + imports + "</xsd:schema>");
    schema = (dir / "all.xsd").string();
  }
  const auto run = vdtest::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, (dir / "doc.xml").string()});
  // A missing xmllint would also end as a false verdict, and a test that expects an invalid
  // document would then pass for the wrong reason. This check makes such a run fail.
  EXPECT_TRUE(run.started) << "xmllint could not be started";
  // A document that is not well-formed ends with a non-zero code just like one that breaks the
  // schema, so false covers both.
  return run.exitCode == 0;
}

// A description file in a fresh folder.
struct DescriptionFile_t {
  explicit DescriptionFile_t(const std::string& text) : dir(vdtest::MakeTempDir("kdxdev")), path(dir / "KorvexDevice.xml") {
    devfile::WriteFile(path, text);
  }
  // Delegates to the text constructor, so a description and a hand-edited text reach the disk in
  // the same way.
  explicit DescriptionFile_t(const Description& d) : DescriptionFile_t(devfile::Write(d)) {}
  std::wstring Path() const { return glo::FromUtf8(path.string()); }
  // Each call builds a factory and reads the file again, so after a rename a new reader shows what
  // is on disk, while an older reader still shows what it loaded.
  Reader_t Create() const { return kdx::KorvexDeviceFileFactory_t().Create(Path()); }

  // The order of these two members matters: they are initialised in the order of declaration, and
  // path is built from dir.
  fs::path dir;
  fs::path path;
};

// A valid document (checked) and its reader.
Reader_t Load(const Description& d, DescriptionFile_t** keep = nullptr) {
  // The list lives until the program ends, so a pointer handed out through keep stays good for the
  // whole test. It holds unique pointers because a growing vector would otherwise move the files
  // and leave earlier pointers dangling.
  static std::vector<std::unique_ptr<DescriptionFile_t>> files;
  // The verdict is an EXPECT, so a rejected fixture is reported with its text and loading still
  // goes on. Tests that want an invalid document must build a DescriptionFile_t themselves instead
  // of coming through here.
  EXPECT_TRUE(Valid(devfile::Write(d), d.version)) << devfile::Write(d);
  files.push_back(std::make_unique<DescriptionFile_t>(d));
  if (keep) *keep = files.back().get();
  return files.back()->Create();
}

// Everything but the version stays at the defaults of Description. The tests count on these: part
// number 006-B0123-00, software version 270, the description "Trail Unit", unit Id 12345, a mass
// storage mode and no display name.
Description Version(int version) {
  Description d;
  d.version = version;
  return d;
}

// A path or base name left as nullopt leaves the caller's defaults in force in the path queries.
// The default direction, InputOutput, is found by queries that pass 0 as well as by those that
// pass 1.
File GpxFile(std::optional<std::string> path, std::optional<std::string> baseName = std::nullopt,
             const std::string& direction = "InputOutput") {
  File f;
  f.identifier = "GPX";
  f.path = std::move(path);
  f.baseName = std::move(baseName);
  f.direction = direction;
  return f;
}


// ---------------------------------------------------------------------------
TEST(DeviceFileFactory, EachVersionGetsItsReaderANewOneForEveryCreate) {
  // The lambdas capture nothing, so they convert to plain function pointers and fit into the table
  // beside the version number.
  struct Case_t {
    int version;
    bool (*is)(const kdx::KorvexDeviceFileIntf_t*);
  } const cases[] = {
      {1, [](const kdx::KorvexDeviceFileIntf_t* r) { return dynamic_cast<const kdx::KorvexDeviceFilev1_t*>(r) != nullptr; }},
      {2, [](const kdx::KorvexDeviceFileIntf_t* r) { return dynamic_cast<const kdx::KorvexDeviceFilev2_t*>(r) != nullptr; }},
      {3, [](const kdx::KorvexDeviceFileIntf_t* r) { return dynamic_cast<const kdx::KorvexDeviceFilev3_t*>(r) != nullptr; }},
  };
  for (const Case_t& c : cases) {
    const Description d = Version(c.version);
    ASSERT_TRUE(Valid(devfile::Write(d), c.version));
    const DescriptionFile_t file(d);
    Reader_t first = file.Create();
    Reader_t second = file.Create();
    EXPECT_TRUE(c.is(first.Get())) << c.version;
    // Both readers are still alive here, so different addresses really mean different objects.
    // With the first one already released, the second could have been given the same address.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_NE(first->GetDocument()->Get(), second->GetDocument()->Get());
    EXPECT_EQ(second->GetPartNumber(), L"006-B0123-00");
  }
}

TEST(DeviceFileFactory, ANewerVersionIsNeverReadThroughAnOlderSchema) {
  std::string text = devfile::Write(Version(2));
  // The 15 is the length of "KorvexDevice/v2". Only the first occurrence is changed, which turns
  // the document's namespace into one that none of the three readers stands for; the rest of the
  // content stays that of version 2.
  text.replace(text.find("KorvexDevice/v2"), 15, "KorvexDevice/v4");
  const DescriptionFile_t file(text);
  EXPECT_THROW(file.Create(), kdx::InvalidKorvexDeviceFile_t);
}

TEST(DeviceFileFactory, AnInvalidOrTruncatedFileFailsWithTheParsersTextAndBuildsNoBinding) {
  std::string noDescription = devfile::Write(Version(2));
  // Takes out the element with its tags and text, so the document stays well-formed and breaks
  // only the schema.
  noDescription.erase(noDescription.find("<Description>"), std::string("<Description>Trail Unit</Description>").size());
  ASSERT_FALSE(Valid(noDescription, 2));
  std::string truncated = devfile::Write(Version(2));
  // Half a document leaves elements open, so this text already fails as XML, before the schema has
  // a say. The loop below thus covers both kinds of failure.
  truncated.resize(truncated.size() / 2);
  for (const std::string& text : {noDescription, truncated}) {
    const DescriptionFile_t file(text);
    try {
      file.Create();
      ADD_FAILURE() << "accepted " << text;
    } catch (const kdx::InvalidKorvexDeviceFile_t& e) {
      // The parser's collected text, not a text of the factory.
      EXPECT_FALSE(e.GetMessage().empty());
      EXPECT_NE(e.GetMessage(), L"Unsupported Schema");
      // The same file is read once more without the factory, with the version 2 registration
      // alone, so that the parser's own message is at hand. The factory has to pass this message
      // on unchanged.
      try {
        xml::IFileStream_t stream(file.Path(), MSTOR2::GetRegistration());
        xml::WildcardPtr_t root;
        root.Read(stream);
      } catch (const xml::Exception_t& x) {
        EXPECT_EQ(e.GetMessage(), x.GetMessage());
      }
    }
  }
  // Validation runs before any class is built: a counting root factory of the
  // version 2 namespace is never asked.
  struct Counting_t : xml::WildcardFactory_t<MSTOR2::Device_t> {
    // Counts and then delegates, so the factory would still build a real device if it were asked.
    // The method is const, which is why the counter has to be mutable.
    xml::Wildcard_t* Create(const xml::DomElement_t& e, xml::IStream_t& s) const override {
      ++built;
      return xml::WildcardFactory_t<MSTOR2::Device_t>::Create(e, s);
    }
    mutable int built = 0;
  };
  auto* counting = new Counting_t;
  // Takes ownership of the factory. It stays in scope to the end of the test, so the raw pointer
  // can still be read for the count after the failed load.
  glo::SmartPtr_t<xml::WildcardFactoryBase_t> keep(counting);
  xml::SchemaMap_t registry = MSTOR2::GetRegistration();
  // The replacement goes into a local copy of the registration, under the name of the root
  // element. The other tests get their own copy from GetRegistration and don't see it.
  registry.begin()->second.rootFactories[L"Device"] = keep;
  const DescriptionFile_t file(noDescription);
  xml::IFileStream_t stream(file.Path(), registry);
  xml::WildcardPtr_t root;
  EXPECT_THROW(root.Read(stream), xml::Exception_t);
  EXPECT_EQ(counting->built, 0);
}

TEST(DeviceFileFactory, AnExternalEntityNamingALocalFileIsNeverRead) {
  const fs::path dir = vdtest::MakeTempDir("kdxent");
  vdtest::WriteFileBytes(dir / "secret.txt", "SECRET-CONTENT");
  Description d = Version(2);
  // The display name is a reference to the entity declared below. If the parser fetched the file,
  // its content would turn up as the device's name.
  d.displayName = "&leak;";
  std::string text = devfile::Write(d);
  // A document type declaration has to stand after the XML declaration and before the root
  // element, hence the insertion right in front of "<Device".
  text.insert(text.find("<Device"), "<!DOCTYPE Device [<!ENTITY leak SYSTEM \"file://" + (dir / "secret.txt").string() + "\">]>\n");
  const DescriptionFile_t file(text);
  // Two outcomes are accepted: the file loads without the entity's content, or it is refused. What
  // fails the test is the content showing up, be it in the name or in the error message.
  try {
    Reader_t reader = file.Create();
    EXPECT_EQ(reader->GetDisplayName().Get().find(L"SECRET"), std::wstring::npos);
  } catch (const kdx::InvalidKorvexDeviceFile_t& e) {
    EXPECT_EQ(e.GetMessage().find(L"SECRET"), std::wstring::npos);
  }
}

TEST(DeviceFileFactory, AMemberWithAnotherPrefixThanItsParentIsAnInvalidFileNamingIt) {
  Description d = Version(2);
  d.prefix = "a";
  std::string text = devfile::Write(d);
  // The same namespace under a second prefix, used by one member only.
  text.replace(text.find("<a:Id>"), 6, "<b:Id xmlns:b=\"" + devfile::MainNamespace(2) + "\">");
  text.replace(text.find("</a:Id>"), 7, "</b:Id>");
  // A schema compares namespaces and local names, not prefixes, so the changed document is still
  // valid. The refusal expected below therefore can't come from schema validation.
  ASSERT_TRUE(Valid(text, 2));
  const DescriptionFile_t file(text);
  try {
    file.Create();
    ADD_FAILURE() << "accepted";
  } catch (const kdx::InvalidKorvexDeviceFile_t& e) {
    EXPECT_NE(e.GetMessage().find(L"Id"), std::wstring::npos) << glo::ToUtf8(e.GetMessage());
  }
}

// ---------------------------------------------------------------------------
TEST(DeviceFileLoading, TwoDataTypesOfOneNameAreValidOnlyInVersionOne) {
  const DataType twice{"GPSData", {GpxFile("/Korvex/GPX/")}};
  Description v1 = Version(1);
  v1.dataTypes = {twice, twice};
  EXPECT_TRUE(Valid(devfile::Write(v1), 1));
  // Both entries of the same name are kept and searched: each gives its "GPX", so the result has
  // two identifiers and is not reduced to one.
  EXPECT_EQ(Load(v1)->GetFileIdentifiers(L"GPSData", 0).size(), 2u);

  Description v2 = v1;
  v2.version = 2;
  EXPECT_FALSE(Valid(devfile::Write(v2), 2));
  // Here the repeated name breaks the main schema itself, so leaving out the extension schemas
  // can't rescue the file.
  EXPECT_THROW(DescriptionFile_t(v2).Create(), kdx::InvalidKorvexDeviceFile_t);

  // In version 3 the device extension is what breaks: the file loads through
  // the second attempt, without any extension.
  Description v3 = v1;
  v3.version = 3;
  // This extension is correct in itself. It is there to show that the second attempt gives up
  // every extension, not just the one that failed.
  v3.rootExtensions = {devfile::CustomMaps(7)};
  const std::string text = devfile::Write(v3);
  EXPECT_FALSE(Valid(text, 3, true));
  EXPECT_TRUE(Valid(text, 3, false));
  Reader_t reader = DescriptionFile_t(text).Create();
  // What is left is the answer of a version 3 file without a device extension: the set {23}, a
  // unit Id of 0 and no custom maps. The part number survives because it is read from the part
  // that the main schema covers.
  EXPECT_EQ(reader->GetDataTypes({{L"GPSData", {L"GPX"}}}), (std::set<int>{23}));
  EXPECT_EQ(reader->GetUnitId(), 0u);
  EXPECT_FALSE(reader->GetCustomMapsExtension().IsSet());
  EXPECT_EQ(reader->GetPartNumber(), L"006-B0123-00");
}

TEST(DeviceFileLoading, OnlyTheFirstCustomMapsExtensionOfTheRootCounts) {
  Description d = Version(2);
  // The two differ in their maximum, 5 and 9, so the value read tells which of them was taken.
  d.rootExtensions = {devfile::CustomMaps(5, {"jpg", "png"}), devfile::CustomMaps(9)};
  const auto maps = Load(d)->GetCustomMapsExtension();
  ASSERT_TRUE(maps.IsSet());
  EXPECT_EQ(maps.Get().maxImages.Get().Get(), 5u);
  ASSERT_EQ(maps.Get().allowedFileType.size(), 2u);
  EXPECT_EQ(maps.Get().allowedFileType[1].Get(), L"png");

  // The same extension placed under Model instead of the root is valid, but the query doesn't look
  // there.
  Description inModel = Version(2);
  inModel.modelExtensions = {devfile::CustomMaps(5)};
  EXPECT_FALSE(Load(inModel)->GetCustomMapsExtension().IsSet());
}

TEST(DeviceFileLoading, TheAppPathIsDecodedInEveryVersion) {
  for (int version : {1, 2, 3}) {
    Description d = Version(version);
    d.rootExtensions = {devfile::AppPath("file:///opt/Nav%20App/nav")};
    const auto path = Load(d)->GetAppPath();
    ASSERT_TRUE(path.IsSet()) << version;
    EXPECT_EQ(path.Get(), L"/opt/Nav App/nav");
  }
  // Without the extension the answer is unset, not an empty path, so callers have to check before
  // they read it.
  EXPECT_FALSE(Load(Version(2))->GetAppPath().IsSet());
}

// ---------------------------------------------------------------------------
// A document read with the version 2 registration and written back.
struct Bound_t {
  explicit Bound_t(const std::string& text) {
    // Reading through the registration makes the parser build an MSTOR2::Device_t as root. Without
    // a registered class for the root, the cast below would give null.
    xml::IStringStream_t in(text, MSTOR2::GetRegistration());
    root.Read(in);
    device = dynamic_cast<const MSTOR2::Device_t*>(root.Get());
    EXPECT_NE(device, nullptr);
  }
  std::string Written() const {
    xml::OStringStream_t out;
    device->WriteDocument(out);
    return out.GetString();
  }
  xml::WildcardPtr_t root;
  // Points into the tree that root owns, so it must not be used after this object is gone.
  const MSTOR2::Device_t* device = nullptr;
};

// Makes written documents comparable without regard to layout. Outside a tag, spaces and newlines
// are dropped at the start and right after a '>', and further ones as long as nothing else was
// added. "<Id>\n  <A>x y</A>" gives "<Id><A>x y</A>": the space in "x y" stays because the last
// character kept is 'x'. Text that starts with a blank loses it, so fixtures must not depend on
// one.
std::string Squeeze(std::string text) {
  std::string out;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside a tag nothing is dropped, since the blanks there separate attributes. The state
    // changes before the character is judged, so both brackets are always copied.
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    // Indentation between elements goes.
    if (!inTag && (c == '\n' || c == ' ') && (out.empty() || out.back() == '>' || out.back() == '\n')) continue;
    out += c;
  }
  return out;
}

TEST(DeviceFileBinding, AnEmptyDeviceWritesBackOnlyModelAndId) {
  Description d = Version(2);
  d.massStorageMode = false;
  ASSERT_TRUE(Valid(devfile::Write(d), 2));
  const Bound_t bound(devfile::Write(d));
  // Members missing from the document must stay unset. The comparison below then shows that an
  // unset member is written as nothing at all, not as an empty element.
  EXPECT_FALSE(bound.device->displayName.IsSet());
  EXPECT_FALSE(bound.device->massStorageMode.IsSet());
  EXPECT_FALSE(bound.device->korvexMode.IsSet());
  EXPECT_FALSE(bound.device->extensions.IsSet());
  const std::string written = Squeeze(bound.Written());
  EXPECT_NE(written.find("<Device xmlns=\"" + devfile::MainNamespace(2) +
                         "\"><Model><PartNumber>006-B0123-00</PartNumber><SoftwareVersion>270</SoftwareVersion>"
                         "<Description>Trail Unit</Description></Model><Id>12345</Id></Device>"),
            std::string::npos)
      << written;
}

TEST(DeviceFileBinding, ApplicationsBooleansAndRepeatedMembersRoundTrip) {
  Description d = Version(2);
  d.dataTypes = {{"GPSData", {GpxFile("/a/"), GpxFile("/b/")}}, {"CustomMaps", {GpxFile("/c/")}}};
  d.updateFiles = {{"006-B0123-00", 1, 1, {}, {}, {}}, {"006-B0999-00", 2, 2, {}, {}, {}}};
  d.rootExtensions = {devfile::Foreign()};
  std::string text = devfile::Write(d);
  // The values are out of order on purpose (7, 3, 5 and the regions 4, 2), so a container that
  // sorted them would be noticed. The fragment also has an application without data types,
  // booleans written as 1 and 0, and an empty Description.
  const std::string mode =
      "<KorvexMode><Protocols><Application Id=\"10\"/><Application Id=\"20\"><DataType>7</DataType>"
      "<DataType>3</DataType><DataType>5</DataType></Application></Protocols>"
      "<MemoryRegion><Id>4</Id><IsErased>1</IsErased><IsRemoved>0</IsRemoved></MemoryRegion>"
      "<MemoryRegion><Id>2</Id><Description></Description></MemoryRegion></KorvexMode>";
  // The schema fixes the order of the device's members, so the mode has to go in front of
  // Extensions. That element is there because the foreign extension was added above.
  text.insert(text.find("<Extensions>"), mode);
  ASSERT_TRUE(Valid(text, 2)) << text;
  const Bound_t bound(text);
  const auto& km = bound.device->korvexMode.Get();
  ASSERT_EQ(km.protocols.application.size(), 2u);
  EXPECT_TRUE(km.protocols.application[0].dataType.empty());
  std::vector<int> types;
  for (const auto& t : km.protocols.application[1].dataType) types.push_back(t.Get());
  EXPECT_EQ(types, (std::vector<int>{7, 3, 5}));
  // The first Get opens the optional member, the second takes the value out of the element.
  EXPECT_TRUE(km.memoryRegion[0].isErased.Get().Get());
  EXPECT_FALSE(km.memoryRegion[0].isRemoved.Get().Get());
  EXPECT_EQ(km.memoryRegion[1].id.Get(), 2);
  // An element that is present but empty counts as set with an empty text, which is different from
  // a missing one.
  EXPECT_EQ(km.memoryRegion[1].description.Get().Get(), L"");
  const auto& mode2 = bound.device->massStorageMode.Get();
  EXPECT_EQ(mode2.dataType[0].file[1].location.path.Get().Get(), L"/b/");
  EXPECT_EQ(mode2.updateFile[1].partNumber.Get(), L"006-B0999-00");

  const std::string written = Squeeze(bound.Written());
  EXPECT_TRUE(Valid(written, 2)) << written;
  EXPECT_NE(written.find("<Application Id=\"10\"/>"), std::string::npos) << written;
  EXPECT_NE(written.find("<DataType>7</DataType><DataType>3</DataType><DataType>5</DataType></Application>"),
            std::string::npos);
  // 1 and 0 are read as booleans and written as true and false. A round trip keeps the value, not
  // the spelling.
  EXPECT_NE(written.find("<IsErased>true</IsErased><IsRemoved>false</IsRemoved>"), std::string::npos);
  // Checks the order alone; anything may stand between the parts. Each search begins where the
  // previous part was found, at its first character, so the same part given twice in a row would
  // match a single occurrence.
  const auto order = [&](const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
      at = written.find(part, at);
      if (at == std::string::npos) return false;
    }
    return true;
  };
  EXPECT_TRUE(order({"<Id>4</Id>", "<Id>2</Id>"}));
  EXPECT_TRUE(order({"<Name>GPSData</Name>", "<Path>/a/</Path>", "<Path>/b/</Path>", "<Name>CustomMaps</Name>"}));
  EXPECT_TRUE(order({"006-B0123-00</PartNumber><Version>", "006-B0999-00"}));
  // The unregistered extension element, whole.
  EXPECT_NE(written.find("<f:Note xmlns:f=\"urn:example:foreign\" f:level=\"2\"><f:Text>kept</f:Text></f:Note>"),
            std::string::npos)
      << written;
}

TEST(DeviceFileBinding, AKeptElementWhosePrefixOnlyTheRootDeclaredStillCarriesItsNamespace) {
  Description d = Version(2);
  d.rootExtensions = {"<f:Note f:level=\"1\"><f:Text>kept</f:Text></f:Note>"};
  std::string text = devfile::Write(d);
  // Puts the declaration just before the '>' that ends the start tag of Device. The extension
  // itself uses the prefix f without declaring it, so it gets its namespace from the root alone.
  text.insert(text.find('>', text.find("<Device")), " xmlns:f=\"urn:example:foreign\"");
  ASSERT_TRUE(Valid(text, 2)) << text;
  // The temporary lives until the end of the statement, and Written returns its own string, so
  // nothing refers to the released tree.
  const std::string written = Bound_t(text).Written();
  EXPECT_TRUE(Valid(written, 2)) << written;
  // Reading the output again proves that the prefix still resolves. A search for the text alone
  // would also succeed if the declaration had been lost.
  xml::IStringStream_t again(written, MSTOR2::GetRegistration());
  xml::WildcardPtr_t root;
  root.Read(again);
  const auto& items = dynamic_cast<const MSTOR2::Device_t&>(*root.Get()).extensions.Get().items;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetNamespaceUri().GetOrEmpty(), L"urn:example:foreign");
  EXPECT_NE(written.find("<f:Text>kept</f:Text>"), std::string::npos) << written;
}

TEST(DeviceFileBinding, ElementsBetweenIdAndDisplayNameComeBackThereFromAnUnvalidatedDom) {
  Description d = Version(2);
  d.displayName = "Mine";
  // The schema doesn't allow these elements, so the usual way through the registration would stop
  // at validation. They can reach the binding only through a DOM that was read without a schema.
  d.afterId = {"<Extra1>one</Extra1>", "<Extra2 n=\"2\"><Inner/></Extra2>"};
  const std::string text = devfile::Write(d);
  ASSERT_FALSE(Valid(text, 2));
  // With an empty map there is nothing to validate against and no class to build. The device is
  // then constructed by hand from the document element.
  xml::IStringStream_t in(text, xml::SchemaMap_t{});
  xml::Reader_t reader(in, xml::SchemaMap_t{});
  const MSTOR2::Device_t device(reader.GetDocumentElement(), in);
  EXPECT_EQ(device.strays.size(), 2u);
  xml::OStringStream_t out;
  device.WriteDocument(out);
  // The neighbours are part of the searched text, so this checks the place between Id and
  // DisplayName and the order of the two elements, not merely that they are there.
  EXPECT_NE(Squeeze(out.GetString()).find("<Id>12345</Id><Extra1>one</Extra1><Extra2 n=\"2\"><Inner/></Extra2>"
                                          "<DisplayName>Mine</DisplayName>"),
            std::string::npos)
      << out.GetString();
}

TEST(DeviceFileBinding, ACopiedDeviceExtensionKeepsItsExtensionElements) {
  Description d = Version(3);
  std::string text = devfile::Write(d);
  // An extension element inside the model's own Extensions.
  text.insert(text.find("</dx4:DeviceExtension>"), "<dx4:Extensions>" + devfile::Foreign("inner") + "</dx4:Extensions>");
  ASSERT_TRUE(Valid(text, 3));
  // Declared outside the block below on purpose. The document and its tree are released at the end
  // of that block, so everything read from the copy afterwards must belong to the copy, its
  // extension elements included.
  glo::Optional_t<mstordx4::DeviceExtension_t> copy;
  {
    // Both registrations are needed: MSTOR3 supplies the class of the root, mstordx4 that of the
    // extension. FindExtension looks for that class among the root's extension items.
    xml::IStringStream_t in(text, kdx::JoinRegistrations({MSTOR3::GetRegistration(), mstordx4::GetRegistration()}));
    xml::WildcardPtr_t root;
    root.Read(in);
    const auto* device = dynamic_cast<const MSTOR3::Device_t*>(root.Get());
    ASSERT_NE(device, nullptr);
    copy = kdx::binding::FindExtension<mstordx4::DeviceExtension_t>(kdx::binding::ItemsOf(device->extensions));
    ASSERT_TRUE(copy.IsSet());
  }
  ASSERT_TRUE(copy.Get().extensions.IsSet());
  ASSERT_EQ(copy.Get().extensions.Get().items.size(), 1u);
  // The foreign element has no registered class, so it is held as a kept wildcard. Its name comes
  // without the prefix: "Note", not "f:Note".
  const auto* kept = dynamic_cast<const xml::KeptWildcard_t*>(copy.Get().extensions.Get().items[0].Get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetElementName(), L"Note");
  xml::OStringStream_t out;
  copy.Get().WriteDocument(out);
  EXPECT_NE(out.GetString().find("<f:Text>inner</f:Text>"), std::string::npos) << out.GetString();
}

// ---------------------------------------------------------------------------
TEST(DeviceFilePaths, FoldersFromPathsInEachVersion) {
  struct Case_t {
    int version;
    std::string path;
    std::wstring expected;
  } const cases[] = {
      {1, "/Korvex/GPX/", L"//Korvex/GPX//Current.gpx"}, {2, "/Korvex/GPX/", L"/Korvex/GPX/Current.gpx"},
      {3, "/Korvex/GPX/", L"/Korvex/GPX/Current.gpx"},   {1, "Korvex/GPX", L"/Korvex/GPX/Current.gpx"},
      {2, "Korvex/GPX", L"/Korvex/GPX/Current.gpx"},     {3, "Korvex/GPX", L"/Korvex/GPX/Current.gpx"},
      {2, "E:\\Data", L"E:\\Data/Current.gpx"},          {3, "//Korvex//", L"//Korvex//Current.gpx"},
      {2, "/My%20Maps/%41/", L"/My Maps/A/Current.gpx"}, {2, "file:///Korvex/GPX/", L"/Korvex/GPX/Current.gpx"},
  };
  for (const Case_t& c : cases) {
    Description d = Version(c.version);
    d.dataTypes = {{"GPSData", {GpxFile(c.path, "Current")}}};
    EXPECT_EQ(Load(d)->GetFilePaths(L"GPSData", L"GPX", L"Korvex", L"Temp", 0), (std::vector<std::wstring>{c.expected}))
        << c.version << " " << c.path;
  }
  // Without Path or BaseName the caller's defaults stand.
  Description d = Version(2);
  // The data type is spelled "gpsdata" here and the query asks for "GPSData" and "gpx", so names
  // and identifiers are matched without regard to case.
  d.dataTypes = {{"gpsdata", {GpxFile(std::nullopt)}}};
  EXPECT_EQ(Load(d)->GetFilePaths(L"GPSData", L"gpx", L"Korvex", L"Temp", 1),
            (std::vector<std::wstring>{L"/Korvex/Temp.gpx"}));
}

TEST(DeviceFilePaths, EscapesAreReadInTheCodePageTheDocumentDeclares) {
  struct Case_t {
    std::string encoding;
    std::string path;
    std::wstring expected;
  } const cases[] = {
      {"UTF-8", "/Caf%C3%A9/", L"/Caf\u00e9/Current.gpx"},
      {"", "/Caf%C3%A9/", L"/Caf\u00e9/Current.gpx"},
      {"ISO-8859-1", "/Caf%E9/", L"/Caf\u00e9/Current.gpx"},
      // Outside 1252 and UTF-8 only a path made of escapes alone is decoded.
      {"US-ASCII", "/Korvex/", L"//Current.gpx"},
      {"US-ASCII", "%2F%4B%2F", L"/K/Current.gpx"},
  };
  // The same letter is C3 A9 in UTF-8 and E9 in ISO-8859-1, and a document without a declared
  // encoding is treated as UTF-8. In US-ASCII "/Korvex/" yields an empty folder, hence
  // "//Current.gpx", whereas "%2F%4B%2F" decodes to "/K/" and gives "/K/Current.gpx".
  for (const Case_t& c : cases) {
    Description d = Version(2);
    d.encoding = c.encoding;
    d.dataTypes = {{"GPSData", {GpxFile(c.path, "Current")}}};
    EXPECT_EQ(Load(d)->GetFilePaths(L"GPSData", L"GPX", L"Korvex", L"Temp", 0), (std::vector<std::wstring>{c.expected}))
        << c.encoding << " " << c.path;
  }
}

TEST(DeviceFilePaths, WithoutMassStorageModeTheFileQueriesFailTheCheck) {
  for (int version : {1, 2, 3}) {
    Description d = Version(version);
    d.massStorageMode = false;
    Reader_t reader = Load(d);
    EXPECT_THROW(reader->GetFilePaths(L"GPSData", L"GPX", L"Korvex", L"Temp", 0), glo::Assert_t) << version;
    EXPECT_THROW(reader->GetFileIdentifiers(L"GPSData", 0), glo::Assert_t);
    EXPECT_THROW(reader->GetProductInventory(), glo::Assert_t);
    // The path of an update file doesn't need the mode: with no matching entry it is put together
    // from the caller's folder and file name.
    EXPECT_EQ(reader->GetUpdateFilePath(L"006-B0123-00", L"Korvex", L"GUPDATE.GCD"), L"/Korvex/GUPDATE.GCD");
  }
  // A version 3 file without a model answers for a missing model instead.
  Description none = Version(3);
  // In version 3 the model comes from the device extension. Without it the path queries answer
  // with something empty instead of failing, while the inventory still fails its check.
  none.deviceExtension = false;
  Reader_t reader = Load(none);
  EXPECT_TRUE(reader->GetFilePaths(L"GPSData", L"GPX", L"Korvex", L"Temp", 0).empty());
  EXPECT_THROW(reader->GetProductInventory(), glo::Assert_t);
  EXPECT_FALSE(reader->GetDisplayName().IsSet());
  EXPECT_EQ(reader->GetDescription(), L"");
  EXPECT_EQ(reader->GetUpdateFilePath(L"006-B0123-00", L"Korvex", L"GUPDATE.GCD"), L"");
}

// The drive strategy's mapping onto a folder of the test.
class FolderStrategy_t : public kdx::MSTORTransferIntf_t {
 public:
  explicit FolderStrategy_t(const fs::path& root) : m_root(glo::FromUtf8(root.string())) {}
  std::wstring ToDevicePath(const std::wstring& location) const override {
    // Adds a slash only where the location has none in front: "Korvex/a" and "/Korvex/a" map to
    // the same file, and an empty location to the root with a slash.
    return m_root + (location.empty() || location[0] != L'/' ? L"/" : L"") + location;
  }
  std::wstring FromDevicePath(const std::wstring& devicePath) const override {
    // The reverse mapping. A path outside the root comes back unchanged, and a location that had
    // no leading slash comes back with one.
    return devicePath.substr(0, m_root.size()) == m_root ? devicePath.substr(m_root.size()) : devicePath;
  }
  std::wstring GetDevicePath() const override { return L"test"; }
  // The remaining methods only satisfy the interface and touch nothing. Exists says false even for
  // a file that is there, so a test that uses this class can rely on the path mapping alone.
  void CreateFolderFor(const std::wstring&) override {}
  bool Exists(const std::wstring&, thr::CancelRequested_t&, bool) override { return false; }
  glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring&) override { return {}; }
  void BeginTransfer(const kdx::KorvexDeviceFileIntf_t&, std::int32_t) override {}
  void EndTransfer() override {}
  std::wstring GetSupplementalMapsPath(const kdx::KorvexDeviceFileIntf_t&, const std::vector<std::wstring>&,
                                       std::int32_t) override {
    return {};
  }
  void SendStream(fil::FileIntf_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void SendFile(win::File_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ReceiveFile(const std::wstring&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ReceiveFileMstor(const std::wstring&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}
  void ExtractDirectoryFile(const std::wstring&, const std::wstring&, thr::CancelRequested_t&) override {}
  void OnTransferEnd(win::File_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}

 private:
  std::wstring m_root;
};

TEST(DeviceFilePaths, FindFilesListsTheFolderAndItsSubfoldersOrGivesTheDefault) {
  const fs::path drive = vdtest::MakeTempDir("kdxdrive");
  fs::create_directories(drive / "Korvex/GPX/Archive");
  Description d = Version(2);
  d.dataTypes = {{"GPSData", {GpxFile("/Korvex/GPX/")}}};
  Reader_t reader = Load(d);
  const FolderStrategy_t strategy(drive);
  // The folder exists but holds no matching file yet, so the answer is the path made from the
  // described folder and the default name.
  EXPECT_EQ(reader->FindFiles(L"GPSData", L"GPX", L"Korvex", L"Temp", 1, strategy),
            (std::vector<std::wstring>{L"/Korvex/GPX/Temp.gpx"}));
  vdtest::WriteFileBytes(drive / "Korvex/GPX/Current.gpx", "a");
  // The upper case extension and the subfolder are both deliberate: the search goes down into
  // folders and ignores the case of the extension. The text file beside them must not be listed.
  vdtest::WriteFileBytes(drive / "Korvex/GPX/Archive/Old.GPX", "b");
  vdtest::WriteFileBytes(drive / "Korvex/GPX/notes.txt", "c");
  std::vector<std::wstring> found = reader->FindFiles(L"GPSData", L"GPX", L"Korvex", L"Temp", 1, strategy);
  // A directory is listed in no defined order, so the result is sorted before it is compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::wstring>{L"/Korvex/GPX/Archive/Old.GPX", L"/Korvex/GPX/Current.gpx"}));
  // Another identifier finds nothing; a named base name is not looked for.
  EXPECT_TRUE(reader->FindFiles(L"GPSData", L"KML", L"Korvex", L"Temp", 1, strategy).empty());
  // A folder that climbs out of the device is not listed.
  fs::create_directories(drive / "Korvex/Inner");
  Description climbing = Version(2);
  climbing.dataTypes = {{"GPSData", {GpxFile("/Korvex/Inner/../GPX/")}}};
  EXPECT_EQ(Load(climbing)->FindFiles(L"GPSData", L"GPX", L"Korvex", L"Temp", 1, strategy),
            (std::vector<std::wstring>{L"/Korvex/Inner/../GPX/Temp.gpx"}));
  Description named = Version(1);
  named.dataTypes = {{"GPSData", {GpxFile("/Korvex/GPX/", "Current")}}};
  // This version 1 answer has single slashes, unlike the one GetFilePaths gives for the same path.
  EXPECT_EQ(Load(named)->FindFiles(L"GPSData", L"GPX", L"Korvex", L"Temp", 0, strategy),
            (std::vector<std::wstring>{L"/Korvex/GPX/Current.gpx"}));
}

// ---------------------------------------------------------------------------
TEST(DeviceFileDataTypes, CapabilitiesByVersionModeAndTable) {
  // The table maps each data type the caller knows to the identifiers it accepts. An empty list,
  // as for UserDataSync, still counts as an entry.
  const kdx::KorvexDeviceFileIntf_t::FormatTable_t table = {
      {L"GPSData", {L"GPX"}}, {L"SupplementalMaps", {L"IMG", L"IMG-Format1", L"IMG-Format2"}}, {L"UserDataSync", {}}};
  const auto maps = [](std::vector<std::pair<std::string, std::string>> files) {
    DataType t{"SupplementalMaps", {}};
    for (auto& [id, dir] : files) {
      File f;
      f.identifier = id;
      f.extension = "img";
      f.direction = dir;
      t.files.push_back(f);
    }
    return t;
  };
  // Has no identifier, which lets it pass whichever list of identifiers the table holds.
  File anyFormat;
  anyFormat.direction = "InputToUnit";
  File audioIn = anyFormat;
  File audioOut = anyFormat;
  audioOut.direction = "OutputFromUnit";
  struct Case_t {
    const char* what;
    int version;
    bool mode;
    bool model;
    std::vector<DataType> types;
    std::set<int> expected;
  } const cases[] = {
      {"v3 without device extension", 3, true, false, {}, {23}},
      {"device extension without mode", 3, false, true, {}, {9, 23}},
      {"v2 without mode", 2, false, true, {}, {9, 23}},
      {"v1 without mode", 1, false, true, {}, {9, 23, 26}},
      {"v2 mode, own update file", 2, true, true, {}, {9, 23, 26, 27}},
      {"IMG-Format1 only", 2, true, true, {maps({{"IMG-Format1", "InputToUnit"}})}, {0, 9, 23, 26, 27}},
      {"IMG", 2, true, true, {maps({{"IMG", "InputToUnit"}})}, {0, 1, 9, 23, 26, 27}},
      {"IMG-Format2", 3, true, true, {maps({{"IMG-Format2", "InputOutput"}})}, {0, 1, 5, 9, 23, 26, 27}},
      {"img is not IMG", 2, true, true, {maps({{"img", "InputToUnit"}})}, {9, 23, 26, 27}},
      {"no identifier accepted by any list", 2, true, true, {{"gpsdata", {anyFormat}}}, {2, 3, 4, 9, 23, 26, 27}},
      {"audible books v2", 2, true, true, {{"AudibleBooks", {audioIn, audioOut}}}, {9, 23, 26, 27, 32, 33}},
      {"audible books v1", 1, true, true, {{"AudibleBooks", {audioIn, audioOut}}}, {9, 23, 26, 27}},
      {"user data sync whatever its directions", 2, true, true, {{"UserDataSync", {audioOut}}}, {9, 23, 26, 27, 43}},
      {"linked photos need a table entry", 2, true, true, {{"LinkedPhotos", {audioIn}}}, {9, 23, 26, 27}},
      {"ASR without a table entry", 3, true, true, {{"ASR", {audioIn}}}, {9, 23, 26, 27, 44}},
      {"ASR unknown to version 1", 1, true, true, {{"ASR", {audioIn}}}, {9, 23, 26, 27}},
  };
  for (const Case_t& c : cases) {
    Description d = Version(c.version);
    d.massStorageMode = c.mode;
    d.deviceExtension = c.model;
    d.dataTypes = c.types;
    EXPECT_EQ(Load(d)->GetDataTypes(table), c.expected) << c.what;
  }
  // "img" is still found by a location query asking for "IMG".
  Description d = Version(2);
  d.dataTypes = {maps({{"img", "InputToUnit"}})};
  Reader_t reader = Load(d);
  EXPECT_EQ(reader->GetFilePaths(L"SupplementalMaps", L"IMG", L"Korvex", L"gmapsupp", 0).size(), 1u);
  // SupportsFormat compares the identifier exactly, unlike the path query above, so the two can
  // give different answers for the same file.
  EXPECT_FALSE(reader->SupportsFormat(L"SupplementalMaps", 0, L"IMG"));
  EXPECT_TRUE(reader->SupportsFormat(L"SupplementalMaps", 0, L"img"));
  // A second call with another table leaves only its own set.
  Description both = Version(2);
  both.dataTypes = {{"GPSData", {GpxFile("/G/")}}, maps({{"IMG", "InputToUnit"}})};
  Reader_t again = Load(both);
  // The GPX file works in both directions and gives 2, 3, 4 and 6, 7, 8; in the table above, a
  // file for input alone gave just 2, 3, 4. The map file adds 0 and 1.
  EXPECT_EQ(again->GetDataTypes(table), (std::set<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 23, 26, 27}));
  EXPECT_EQ(again->GetDataTypes({{L"GPSData", {L"KML"}}}), (std::set<int>{9, 23, 26, 27}));
}

// ---------------------------------------------------------------------------
TEST(DeviceFileVersions, SoftwareVersionsNamesAndUpdateFiles) {
  struct Case_t {
    int version;
    std::uint16_t major, minor, expected;
  } const cases[] = {{2, 2, 70, 270}, {2, 700, 0, 4464}, {1, 3, 5, 305}, {3, 2, 70, 333}, {3, 700, 0, 333}};
  for (const Case_t& c : cases) {
    Description d = Version(c.version);
    d.updateFiles = {{"006-B0777-00", c.major, c.minor, {}, {}, {}}};
    Reader_t reader = Load(d);
    EXPECT_EQ(reader->GetSoftwareVersionOf(L"006-B0777-00"), c.expected) << c.version << " " << c.major;
    // A part number that isn't listed gives 0, not an error.
    EXPECT_EQ(reader->GetSoftwareVersionOf(L"006-B0778-00"), 0);
  }
  for (int version : {1, 2}) {
    Reader_t reader = Load(Version(version));
    // With no display name in the file, the name is put together from the model's description and
    // the unit Id.
    EXPECT_EQ(reader->GetDisplayName().Get(), L"Trail Unit (Unit ID 12345)");
    EXPECT_EQ(reader->GetSoftwareVersion(), 270);
  }
  Description named = Version(3);
  named.displayName = "My Unit";
  EXPECT_EQ(Load(named)->GetDisplayName().Get(), L"My Unit");

  Description d = Version(2);
  // Both entries have the same part number. The first has no file name, so the default fills in;
  // GetUpdateFilePath then appends the second path directly, without a separator.
  d.updateFiles = {{"006-B0123-00", 1, 0, std::nullopt, std::string("/Korvex/A/"), std::nullopt},
                   {"006-B0123-00", 1, 0, std::string("System"), std::string("/Korvex/B"), std::string("GUPDATE.GCD")}};
  Reader_t reader = Load(d);
  EXPECT_EQ(reader->GetUpdateFilePath(L"006-B0123-00", L"Korvex", L"default.gcd"),
            L"/Korvex/A/default.gcd/Korvex/B/GUPDATE.GCD");
  // The location comes from the second entry, the one that names a file. The lookups by part
  // number, folder and file name all ignore case.
  EXPECT_EQ(reader->GetUpdateFileLocation(L"006-b0123-00").Get(), L"/Korvex/B/GUPDATE.GCD");
  EXPECT_EQ(reader->GetUpdatePartNumber(L"/korvex/b", L"gupdate.gcd").Get(), L"006-B0123-00");
  EXPECT_EQ(reader->GetUpdateFolder(L"GUPDATE.GCD").Get(), L"/Korvex/B");
  const auto inventory = reader->GetProductInventory();
  ASSERT_EQ(inventory.GetEntries().size(), 2u);
  EXPECT_EQ(inventory.GetEntries()[1].description, L"System");
  // The inventory keeps both entries of the shared part number, in file order, and uses the same
  // formula as above: 1 * 100 + 0 = 100.
  EXPECT_EQ(inventory.GetEntries()[1].version, 100);

  // Version 1 keeps the slashes of an update file's Path.
  Description v1 = d;
  v1.version = 1;
  EXPECT_EQ(Load(v1)->GetUpdateFilePath(L"006-B0123-00", L"Korvex", L"default.gcd"),
            L"//Korvex/A//default.gcd//Korvex/B/GUPDATE.GCD");
}

// ---------------------------------------------------------------------------
TEST(DeviceFileRename, AVersionTwoRenameRewritesTheFileAndKeepsWhatTheDeviceWrote) {
  Description d = Version(2);
  d.displayName = "Old Name";
  d.dataTypes = {{"GPSData", {GpxFile("/Korvex/GPX/")}}};
  // A device extension 4 is not registered for version 2.
  const std::string v3 = devfile::Write(Version(3));
  const std::size_t from = v3.find("<dx4:DeviceExtension");
  const std::string end = "</dx4:DeviceExtension>";
  // Cuts the whole element out of a version 3 document, closing tag included: the end position
  // plus the length of the closing tag, minus the start.
  d.rootExtensions = {devfile::CustomMaps(3), devfile::Foreign(), v3.substr(from, v3.find(end) + end.size() - from)};
  DescriptionFile_t* file = nullptr;
  Reader_t reader = Load(d, &file);
  reader->SetDisplayName(L"New Name");
  // The rename goes to the file, not to the loaded document. The open reader keeps the old name,
  // and only a newly created one sees the new name.
  EXPECT_EQ(reader->GetDisplayName().Get(), L"Old Name");
  EXPECT_EQ(file->Create()->GetDisplayName().Get(), L"New Name");
  const std::string written = vdtest::ReadFileBytes(file->path);
  EXPECT_TRUE(Valid(written, 2)) << written;
  // A reverse search limited to position 0 can match only at the very start, so this checks that
  // the file begins with the declaration.
  EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << written;
  EXPECT_NE(written.find("<f:Text>kept</f:Text>"), std::string::npos) << written;
  EXPECT_NE(written.find("<dx4:Id>12345</dx4:Id>"), std::string::npos);
  EXPECT_EQ(file->Create()->GetCustomMapsExtension().Get().maxImages.Get().Get(), 3u);
  // Through a temporary file: nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(file->dir), fs::directory_iterator()), 1);
}

TEST(DeviceFileRename, AFailedRewriteLeavesTheOldFile) {
  DescriptionFile_t* file = nullptr;
  Reader_t reader = Load(Version(1), &file);
  const std::string before = vdtest::ReadFileBytes(file->path);
  // A character XML cannot carry makes the writer fail.
  EXPECT_ANY_THROW(reader->SetDisplayName(std::wstring(L"bad") + wchar_t(1)));
  EXPECT_EQ(vdtest::ReadFileBytes(file->path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(file->dir), fs::directory_iterator()), 1);
}

TEST(DeviceFileRename, AVersionThreeRenameChangesNothing) {
  Description d = Version(3);
  d.displayName = "Kept";
  DescriptionFile_t* file = nullptr;
  Reader_t reader = Load(d, &file);
  const std::string before = vdtest::ReadFileBytes(file->path);
  // The call returns without an error although nothing is renamed, so a caller can't tell from it
  // that the name was left alone.
  reader->SetDisplayName(L"Other");
  EXPECT_EQ(vdtest::ReadFileBytes(file->path), before);
  EXPECT_EQ(reader->GetDisplayName().Get(), L"Kept");
}

}  // namespace
