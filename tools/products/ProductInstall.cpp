/*
 * Implements the list, add and remove commands over the products key of the machine store. Run
 * sorts the arguments, picks the command and turns a thrown Refusal_t or library exception into
 * one message on the error stream and the result kRefused. Adding goes from FindProductFile
 * through CheckProduct to the store, and the store is opened for writing only after both have
 * succeeded, so a failed check leaves it untouched. Removing resolves the given word to exactly
 * one entry before it opens the store for writing. Reading and writing open the store separately,
 * each time from the path that Store_t took when it was made.
 */
#include "ProductInstall.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Media.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductFile.h"
#include "win/WIN_Error.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace products {

namespace fs = std::filesystem;

namespace {

// Sits below the HKEY_LOCAL_MACHINE root for reading and for writing alike. Each product is a
// subkey named by its decimal number, holding the values Name and ProductFile.
const wchar_t kProductsKey[] = L"Software\\Korvex\\Products";
// More missing images than this are counted, not listed: a product of
// hundreds of tiles copied in part would bury the message.
constexpr std::size_t kListedProblems = 5;

// A refusal with the text the user reads.
struct Refusal_t {
  // The type derives from nothing, so the handlers for glo::Exception_t between a check and Run
  // let it pass; Run needs its own handler for it.
  std::string text;
};

std::string Utf8(const std::wstring& text) { return glo::ToUtf8(text); }

// Messages from the libraries are set inside parentheses or followed by more text, where a
// trailing newline would break the line.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// An image file read-only through a stream, so the container's own checks
// decide whether it opens (its header, partitions and directories).
class FileImage_t : public dsk::Media_t {
 public:
  // Neither a failed open nor a failed size query throws here: the first shows in IsOpen, the
  // second as size 0.
  explicit FileImage_t(const fs::path& path) : m_path(path), m_file(path, std::ios::binary) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // Sizes are 32-bit in the media interface, so a larger file reports UINT32_MAX instead of
    // wrapping round: 4 GiB plus 10 bytes would otherwise appear as 10 bytes.
    m_size = ec ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX));
  }
  bool IsOpen() const { return m_file.is_open(); }
  std::uint32_t GetSize() override { return m_size; }
  void Write(const void*, std::uint32_t) override {
    throw glo::Exception_t(__FILE__, __LINE__, L"a map image is checked read-only");
  }
  // Reads at m_position and advances it by the bytes really delivered, which may be fewer than
  // asked for at the end of the file; the caller learns that from the return value.
  std::uint32_t Read(void* buffer, std::uint32_t length) override {
    // A read that ran into the end leaves the stream's fail bit set, and seekg would then do
    // nothing. Without this reset, one short read would make the later ones return 0 bytes.
    m_file.clear();
    m_file.seekg(m_position);
    m_file.read(static_cast<char*>(buffer), length);
    const auto got = static_cast<std::uint32_t>(std::max<std::streamsize>(m_file.gcount(), 0));
    m_position += got;
    return got;
  }
  // Only notes the position; the stream itself is moved by the next Read, so a position past the
  // end shows up there as a read of 0 bytes.
  void Seek(std::uint32_t position) override { m_position = position; }
  std::wstring GetName() override { return m_path.wstring(); }
  bool IsReadOnly() override { return true; }
  bool IsSlow() override { return false; }

 private:
  fs::path m_path;
  std::ifstream m_file;
  std::uint32_t m_size = 0;
  std::uint32_t m_position = 0;
};

// Empty when the image opens; else why not.
std::string ImageProblem(const fs::path& path) {
  std::error_code ec;
  // The error-code overload reports an unreachable path as "not a regular file" instead of
  // throwing, so it joins the list of problems. A folder of that name counts as missing too.
  if (!fs::is_regular_file(path, ec)) return path.string() + " is missing";
  glo::SmartPtr_t<FileImage_t> media(new FileImage_t(path));
  if (!media->IsOpen()) return path.string() + " cannot be read";
  try {
    // Constructing the disk is the actual test: what the container code rejects arrives as an
    // exception and becomes the reason in the text. The disk lives only inside this block and is
    // gone before the function returns.
    dsk::Disk_t disk(media, dsk::Disk_t::kReadOnly);
    if (disk.GetPartitionCount() == 0) return path.string() + " holds no partition";
  } catch (const glo::Exception_t& e) {
    return path.string() + " is not a map image (" + Trimmed(Utf8(e.GetMessage())) + ")";
  }
  return {};
}

// The file "<8-digit map id><suffix>" in the folder, its suffix in any case
// as the product directory takes it; the plain name when none is there.
fs::path MapEntry(const fs::path& folder, std::uint32_t mapId, const std::string& suffix) {
  // A 32-bit id has at most 10 digits, so 16 characters suffice. Id 1234 with the suffix ".img"
  // gives "00001234.img"; ids above 99999999 simply run longer than 8 digits.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(mapId));
  const std::string wanted = digits + suffix;
  std::error_code ec;
  // A folder that cannot be opened or read on ends the loop without an exception. The plain name
  // returned below then fails the caller's check and is reported with its path.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == wanted.size() &&
        std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
          // tolower is undefined for negative values, which a plain char holds for bytes above 127
          // where char is signed; hence the casts.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return it->path();
  }
  return folder / wanted;
}

// The product file a folder holds, or the file itself.
fs::path FindProductFile(const std::string& given) {
  // Made absolute because this path ends up in the store, where it must not depend on the folder
  // the command was run from.
  const fs::path path = fs::absolute(given);
  std::error_code ec;
  if (!fs::exists(path, ec)) throw Refusal_t{given + " does not exist."};
  // A file named directly is taken whatever its extension; the search for ".prd" applies to
  // folders only. This is also the way out when a folder holds several product files.
  if (fs::is_regular_file(path, ec)) return path;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".prd" && it->is_regular_file(ec)) found.push_back(it->path());
  }
  if (found.empty())
    throw Refusal_t{given + " holds no product file (*.prd): give the folder of a map product as its maker "
                            "installs it, with its product file and map images."};
  if (found.size() > 1) {
    // Directory order is unspecified; sorting gives the same message on each run.
    std::sort(found.begin(), found.end());
    std::string names;
    for (const fs::path& p : found) names += "\n  " + p.string();
    throw Refusal_t{given + " holds " + std::to_string(found.size()) +
                    " product files; name the one to add:" + names};
  }
  return found.front();
}

// Reads the product file as the product directory will and checks every
// map image it names.
tdb::ProductFileContents_t CheckProduct(const fs::path& productFile, std::size_t& images) {
  // Returns the parsed contents, and sets images only on success. Problems with images are
  // collected first and refused together, so the user sees more than the first one.
  tdb::ProductFileContents_t contents;
  try {
    contents = tdb::ReadProductFile(productFile.wstring(), productFile.filename().wstring(),
                                    tdb::ProductDir_t::GetDefaultBasemapLocation());
  } catch (const glo::Exception_t& e) {
    throw Refusal_t{"the product file " + productFile.string() + " is damaged: " + Trimmed(Utf8(e.GetMessage()))};
  }
  const tdb::ProductRecord_t& product = contents.product;
  if (product.key == 0) throw Refusal_t{"the product file " + productFile.string() + " names product 0, which is "
                                        "the program's own \"No Map\"."};
  std::vector<fs::path> wanted;
  if (product.storageKind <= tdb::ProductRecord_t::kBundles) {
    const fs::path folder = win::ToSystemPath(product.folder);
    // Kind 0 looks for names such as "00001234.img", the other kinds admitted here for the bare
    // digits. Kinds above kBundles skip this block, so nothing is looked for and the image count
    // stays 0.
    for (const tdb::LeafRegion_t* leaf : contents.regions.GetLeafRegions())
      wanted.push_back(MapEntry(folder, leaf->GetMapId(), product.storageKind == 0 ? ".img" : ""));
    if (product.hasBasemap && !product.basemap.empty()) wanted.push_back(win::ToSystemPath(product.basemap));
  }
  std::vector<std::string> problems;
  for (const fs::path& image : wanted) {
    std::string problem;
    std::error_code ec;
    if (product.storageKind == tdb::ProductRecord_t::kBundles && image.filename().string().size() == 8)
      problem = fs::is_directory(image, ec) ? "" : image.string() + " is missing";
    else
      problem = ImageProblem(image);
    if (!problem.empty()) problems.push_back(problem);
  }
  if (!problems.empty()) {
    std::string text = "the product \"" + Utf8(product.name) + "\" (" + productFile.string() + ") is incomplete:";
    // With 8 problems the first 5 are listed and the next line says "and 3 more".
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i) text += "\n  " + problems[i];
    if (problems.size() > kListedProblems)
      text += "\n  and " + std::to_string(problems.size() - kListedProblems) + " more";
    throw Refusal_t{text};
  }
  // Counts the basemap along with the maps of the regions.
  images = wanted.size();
  return contents;
}

struct Installed_t {
  // Kept as spelled in the store, because the number does not determine it: keys "42" and "0042"
  // both parse to 42. Rewriting and deleting an entry go by this name.
  std::wstring keyName;
  std::uint32_t id = 0;
  std::wstring name;
  std::wstring productFile;
};

// A value that cannot be read becomes an empty string, so an incomplete entry still appears in the
// list and can still be removed by its number.
std::wstring StringOr(const win::RegKey_t& key, const wchar_t* name) {
  try {
    return key.GetStringValue(name);
  } catch (const glo::Exception_t&) {
    return {};
  }
}

// Accepts plain decimal digits only, so "-1", "+5" and " 7" fail; leading zeros are allowed. On
// failure id keeps its old value.
bool ParseId(const std::string& text, std::uint32_t& id) {
  // The limit of 10 digits keeps stoull from overflowing and throwing. The range check after it
  // then separates 4294967295, which passes, from 4294967296, which does not.
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c >= '0' && c <= '9';
      }))
    return false;
  const unsigned long long value = std::stoull(text);
  if (value > UINT32_MAX) return false;
  id = static_cast<std::uint32_t>(value);
  return true;
}

class Store_t {
 public:
  Store_t() : m_path(win::GetMachineRegistryPath()) {}
  const std::wstring& Path() const { return m_path; }
  std::string PathText() const { return Utf8(m_path); }

  // The registered products; none when the store does not exist.
  std::vector<Installed_t> Read() const {
    std::vector<Installed_t> found;
    std::error_code ec;
    if (!fs::exists(win::ToSystemPath(m_path), ec)) return found;
    std::shared_ptr<win::RegStore_t> store;
    // Open reports failure by a system error code rather than an exception, with 0 for success; it
    // is turned into text here for the user. The argument true asks for read-only access, so
    // listing needs no right to write.
    if (const unsigned rc = win::RegStore_t::Open(m_path, true, store); rc != 0)
      throw Refusal_t{"cannot read the machine store " + PathText() + ": " + Trimmed(Utf8(win::GetSystemErrorText(rc)))};
    const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
    if (!root.SubKeyExists(kProductsKey)) return found;
    const win::RegKey_t list(root, kProductsKey, win::RegKey_t::KeyReader_t());
    for (std::uint32_t i = 0, n = list.GetSubKeyCount(); i < n; ++i) {
      const win::RegKey_t key(list, i, win::RegKey_t::KeyReader_t());
      Installed_t entry;
      entry.keyName = key.GetName();
      // Keys that are not decimal numbers are no products to the directory either.
      if (!ParseId(Utf8(entry.keyName), entry.id)) continue;
      entry.name = StringOr(key, L"Name");
      entry.productFile = StringOr(key, L"ProductFile");
      found.push_back(entry);
    }
    return found;
  }

  // The products key, writable; the store is created when missing.
  win::RegKey_t OpenForWriting() const {
    std::shared_ptr<win::RegStore_t> store;
    if (const unsigned rc = win::RegStore_t::Open(m_path, false, store); rc != 0)
      throw Refusal_t{"cannot write the machine store " + PathText() + ": " +
                      Trimmed(Utf8(win::GetSystemErrorText(rc))) +
                      ". Run the command as its owner (sudo), or set KORVEX_MACHINE_ROOT to a folder of yours "
                      "for a private store."};
    const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", true);
    // Without the KeyReader_t argument that Read passes: this form serves the keys that are
    // written to.
    return win::RegKey_t(root, kProductsKey);
  }

 private:
  std::wstring m_path;
};

// The number packs two 16-bit halves: 65538 is 1 * 65536 + 2, shown as family 1, product 2.
std::string Describe(std::uint32_t id) {
  return "product " + std::to_string(id) + ": family " + std::to_string(id >> 16) + ", product " +
         std::to_string(id & 0xFFFF);
}

// Parses each product file again to mark damaged ones, but does not look at their map images. The
// handler sits inside the loop, so one damaged product neither stops the list nor changes the
// result.
int List(std::ostream& out) {
  const Store_t store;
  const std::vector<Installed_t> installed = store.Read();
  if (installed.empty()) {
    out << "No map products are installed (machine store " << store.PathText() << ").\n";
    return kDone;
  }
  for (const Installed_t& p : installed) {
    out << p.id << "\t" << Utf8(p.name) << "\t" << Utf8(p.productFile);
    try {
      tdb::ReadProductFile(p.productFile, p.name, tdb::ProductDir_t::GetDefaultBasemapLocation());
    } catch (const glo::Exception_t& e) {
      out << "\t(damaged: " << Trimmed(Utf8(e.GetMessage())) << ")";
    }
    out << "\n";
  }
  return kDone;
}

void Write(const win::RegKey_t& key, const std::wstring& name, const std::wstring& file) {
  // Must be a named local: it has to live until both values are set, and an unnamed temporary
  // would end before the first.
  const win::RegBatch_t batch(key);
  key.SetStringValue(L"Name", name);
  key.SetStringValue(L"ProductFile", file);
}

// The product's number and name come from its product file, not from the command line, so the
// check has to run before the store can be searched for an earlier entry.
int Add(const std::string& given, bool replace, std::ostream& out) {
  const fs::path productFile = FindProductFile(given);
  std::size_t images = 0;
  const tdb::ProductFileContents_t contents = CheckProduct(productFile, images);
  const std::uint32_t id = contents.product.key;
  const std::wstring name = contents.product.name;
  const Store_t store;
  std::optional<Installed_t> previous;
  for (const Installed_t& p : store.Read()) {
    if (p.id == id) previous = p;
  }
  if (previous && !replace)
    throw Refusal_t{"product " + std::to_string(id) + " is already installed as \"" + Utf8(previous->name) + "\" (" +
                    Utf8(previous->productFile) + "). Remove it first (vardentis-products remove " +
                    std::to_string(id) + "), or add with --replace."};
  const win::RegKey_t list = store.OpenForWriting();
  // A replaced product keeps its key. If 42 was stored under "0042", writing to "42" instead would
  // leave two keys for one number.
  const std::wstring keyName = previous ? previous->keyName : std::to_wstring(id);
  try {
    Write(win::RegKey_t(list, keyName), name, productFile.wstring());
  } catch (const glo::Exception_t& e) {
    // Put back what was there, so the directory never reads half an entry.
    try {
      // An entry that was replaced gets its old name and file again; a new one loses its key. A
      // second failure is swallowed, so that the refusal below still reports the first.
      if (previous)
        Write(win::RegKey_t(list, keyName), previous->name, previous->productFile);
      else
        list.DeleteKeyTree(keyName);
    } catch (const glo::Exception_t&) {
    }
    throw Refusal_t{"cannot write the machine store " + store.PathText() + ": " + Trimmed(Utf8(e.GetMessage()))};
  }
  out << "Installed \"" << Utf8(name) << "\" (" << Describe(id) << ") from " << productFile.string() << ", "
      << images << " map image" << (images == 1 ? "" : "s") << ".\n";
  return kDone;
}

// The word is tried as a number and as a name at once, and both sides of the name comparison are
// folded by the same function. Deletion goes ahead only with exactly one match.
int Remove(const std::string& which, std::ostream& out) {
  const Store_t store;
  std::vector<Installed_t> matches;
  std::uint32_t id = 0;
  const bool byId = ParseId(which, id);
  const std::wstring folded = win::FoldRegName(glo::FromUtf8(which));
  for (const Installed_t& p : store.Read()) {
    if ((byId && p.id == id) || win::FoldRegName(p.name) == folded) matches.push_back(p);
  }
  if (matches.empty())
    throw Refusal_t{"no installed product is named or numbered \"" + which + "\" (vardentis-products list shows them)."};
  if (matches.size() > 1) {
    std::string text = "several installed products are named \"" + which + "\"; remove one by its number:";
    for (const Installed_t& p : matches) text += "\n  " + std::to_string(p.id) + "\t" + Utf8(p.name);
    throw Refusal_t{text};
  }
  const win::RegKey_t list = store.OpenForWriting();
  try {
    // Uses the stored key name, not the number, which might be spelled differently there.
    list.DeleteKeyTree(matches.front().keyName);
  } catch (const glo::Exception_t& e) {
    throw Refusal_t{"cannot write the machine store " + store.PathText() + ": " + Trimmed(Utf8(e.GetMessage()))};
  }
  out << "Removed \"" << Utf8(matches.front().name) << "\" (" << Describe(matches.front().id)
      << "); its files stay where they are.\n";
  return kDone;
}

}  // namespace

std::string Usage() {
  return "usage: vardentis-products list\n"
         "       vardentis-products add [--replace] <product folder or product file>\n"
         "       vardentis-products remove <product name or number>\n"
         "\n"
         "Installs map products for Vardentis in the machine store, where the program\n"
         "reads them: $KORVEX_MACHINE_ROOT/registry.sqlite, by default\n"
         "/etc/korvex/registry.sqlite (run as root, e.g. with sudo, to write it).\n"
         "\n"
         "  list     the installed products: number, name, product file\n"
         "  add      reads the folder's product file (*.prd), checks that every map\n"
         "           image it names is there and opens, and registers the product;\n"
         "           --replace registers it over an installed product of its number\n"
         "  remove   takes a product out of the store; its files stay\n"
         "\n"
         "--user is refused: the program reads installed products from the machine\n"
         "store only. Nothing is written when a check fails.\n";
}

// Options may stand anywhere among the words. Help wins as soon as it is met, before the command
// is checked, and is the one case where the usage text goes to out with kDone.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool user = false, replace = false;
  std::vector<std::string> words;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h" || a == "help") {
      out << Usage();
      return kDone;
    }
    if (a == "--user")
      user = true;
    else if (a == "--replace")
      replace = true;
    else
      words.push_back(a);
  }
  const std::string verb = words.empty() ? "" : words.front();
  // Counts include the verb, so add and remove take exactly one operand, and --replace is accepted
  // with add alone. An unknown option counts as a word: "list --all" has two and gets the usage
  // text.
  const bool known = (verb == "list" && words.size() == 1 && !replace) ||
                     ((verb == "add") && words.size() == 2) || (verb == "remove" && words.size() == 2 && !replace);
  if (!known) {
    err << Usage();
    return kUsage;
  }
  try {
    // Tested after the syntax, so a malformed command gets the usage text even with --user, and
    // before any command runs.
    if (user)
      throw Refusal_t{"there is no per-user store of installed products: the program reads them from the machine "
                      "store only (" + Store_t().PathText() + "). Run the command without --user, as root when "
                      "the store is not yours."};
    if (verb == "list") return List(out);
    if (verb == "add") return Add(words[1], replace, out);
    return Remove(words[1], out);
  } catch (const Refusal_t& r) {
    err << "vardentis-products: " << r.text << "\n";
  } catch (const glo::Exception_t& e) {
    err << "vardentis-products: " << Trimmed(Utf8(e.GetMessage())) << "\n";
  }
  // Reached only from the two handlers above, since each command returns its own result.
  return kRefused;
}

}  // namespace products
