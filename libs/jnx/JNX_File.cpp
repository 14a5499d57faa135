/*
 * Turns raster overlay files into database overlays and back. ParseJnx walks the bytes with a
 * bounds-checked reader and hands over a result only when the whole parse succeeds. ReadJnxFile
 * loads and parses the file first, and only then creates a folder, writes the tile images into it
 * and inserts the overlay. WriteJnxFile goes the other way and gathers everything in memory before
 * it opens the target. The format has no field tags, so the order of the calls is the layout, and
 * both directions must change together.
 */
#include "jnx/JNX_File.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>

#include "glo/GLO_StringConv.h"
#include "vdb/records/VDB_OverlayFiles.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"

namespace jnx {

namespace {

const char kJnxMagic[8] = {'K', 'V', 'X', 'J', 'N', 'X', '0', '1'};

// Reading over the file's bytes: every take checks what is left.
class JnxReader_t {
 public:
  JnxReader_t(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
  std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }
  bool Take(void* out, std::size_t n) {
    if (Left() < n) return false;
    std::memcpy(out, m_p, n);
    m_p += n;
    return true;
  }
  // The size of T decides how many bytes are consumed, so the types of the metadata fields are
  // part of the layout. Copying instead of casting the pointer matters because a number can start
  // at any offset, aligned or not.
  template <class T>
  bool Number(T& value) {
    return Take(&value, sizeof value);
  }
  bool Text(std::wstring& text) {
    std::uint16_t length = 0;
    // The length counts UTF-8 bytes, not characters, and must fit in what is left before the
    // conversion reads from m_p.
    if (!Number(length) || Left() < length) return false;
    text = length == 0 ? std::wstring()
                       : glo::ToWideString(reinterpret_cast<const char*>(m_p), length, glo::kCodePageUtf8);
    m_p += length;
    return true;
  }
  bool Box(geo::Box_t& box) {
    std::uint8_t present = 0;
    if (!Number(present)) return false;
    // An absent box takes one byte, a present one 17: the flag and four 4-byte numbers.
    if (present == 0) {
      box = geo::Box_t();
      return true;
    }
    std::int32_t north = 0, east = 0, south = 0, west = 0;
    if (!Number(north) || !Number(east) || !Number(south) || !Number(west)) return false;
    try {
      // The file's order is north, east, south, west, but the constructor takes south before east.
      box = geo::Box_t(north, south, east, west);
    } catch (const glo::OutOfRange_t&) {
      // Coordinates the box type refuses count as damage, so ParseJnx can return false with a
      // reason instead of throwing.
      return false;
    }
    return true;
  }
  bool Bytes(std::vector<std::uint8_t>& bytes, std::uint32_t n) {
    // Checked before the assign, so a damaged count cannot ask for more memory than the file has
    // bytes.
    if (Left() < n) return false;
    bytes.assign(m_p, m_p + n);
    m_p += n;
    return true;
  }

 private:
  const std::uint8_t* m_p;
  const std::uint8_t* m_end;
};

class JnxWriter_t {
 public:
  // Appends as many bytes as the argument's type has. Callers therefore cast to the exact width: a
  // size_t passed without a cast would write 8 bytes on a 64-bit build and shift every field after
  // it.
  template <class T>
  void Number(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    m_bytes.insert(m_bytes.end(), p, p + sizeof value);
  }
  void Text(const std::wstring& text) {
    std::string utf8 = glo::ToUtf8(text);
    if (utf8.size() > 0xFFFF) utf8.resize(0xFFFF);  // texts are labels; a longer one is cut
    Number(static_cast<std::uint16_t>(utf8.size()));
    m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
  }
  void Box(const geo::Box_t& box) {
    Number(std::uint8_t(box.IsEmpty() ? 0 : 1));
    if (box.IsEmpty()) return;
    Number(box.GetNorth());
    Number(box.GetEast());
    Number(box.GetSouth());
    Number(box.GetWest());
  }
  void Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
  }
  const std::vector<std::uint8_t>& Get() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The smallest level takes 3 * 2 + 4 = 10 bytes, so with 25 bytes left a count of 3 is refused
// before the loop starts.
bool ParseJnxLevels(JnxReader_t& in, vdb::KmlOverlayData_t::JnxMetadata_t& metadata) {
  std::uint32_t count = 0;
  // A level is at least three empty texts and its number.
  if (!in.Number(count) || count > in.Left() / 10) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    vdb::KmlOverlayData_t::JnxLevel_t level;
    if (!in.Text(level.text1) || !in.Text(level.text2) || !in.Text(level.text3) || !in.Number(level.levelNumber))
      return false;
    // Levels are keyed by their number, so when a number is repeated the last one read stays.
    metadata.levels[level.levelNumber] = level;
  }
  return true;
}

// The extension of the image name when it is a plain short one, else "img".
std::wstring TileExtension(const std::wstring& name) {
  // "t.jpg" gives "jpg". A name without a dot, with nothing after it or with more than five
  // characters after it gives "img", and so does "a.b/c", because the slash is not a plain
  // character.
  const std::size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || name.size() - dot - 1 == 0 || name.size() - dot - 1 > 5) return L"img";
  const std::wstring ext = name.substr(dot + 1);
  for (wchar_t c : ext) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    if (!plain) return L"img";
  }
  return ext;
}

// "/maps/Alps.v2.jnx" gives "Alps.v2", as only the last extension goes. A name whose only dot
// comes first, such as ".jnx", is kept whole so that the stem is not empty.
std::wstring FileStem(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

void WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(win::ToSystemPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one test after the flush
  // covers all three steps.
  if (!out.flush()) throw fil::FileError_t(__FILE__, __LINE__, path, L"The tile image cannot be written.");
}

}  // namespace

bool ParseJnx(const std::uint8_t* data, std::size_t size, JnxContents_t& contents, std::wstring& reason) {
  JnxReader_t in(data, size);
  char magic[8];
  // The order matters: magic is compared only after Take has filled it. A file of exactly
  // kMaxJnxFileBytes is still accepted.
  if (size > kMaxJnxFileBytes || !in.Take(magic, 8) || std::memcmp(magic, kJnxMagic, 8) != 0) {
    reason = L"Not a raster overlay file.";
    return false;
  }
  JnxContents_t read;
  std::uint8_t hasUnit = 0;
  std::uint32_t unit = 0;
  auto& m = read.metadata;
  if (!in.Number(hasUnit) || !in.Number(unit) || !in.Text(m.text1) || !in.Text(m.text2) || !in.Text(m.text3) ||
      !in.Number(m.number) || !in.Box(m.bounds) || !ParseJnxLevels(in, m)) {
    reason = L"The overlay's description is damaged.";
    return false;
  }
  // The four bytes of the unit id are read whether or not the flag is set, which keeps the later
  // fields in place; without the flag the value is dropped and unitId stays unset.
  if (hasUnit != 0) read.unitId = unit;
  std::uint32_t count = 0;
  // A tile is at least 27 bytes besides its image.
  if (!in.Number(count) || count > in.Left() / 27) {
    reason = L"The tile count is damaged.";
    return false;
  }
  // The count has been held against the bytes left, so a huge count in a small file never reaches
  // this allocation.
  read.tiles.resize(count);
  for (JnxTile_t& tile : read.tiles) {
    auto& t = tile.metadata;
    std::uint32_t length = 0;
    if (!in.Number(t.value) || !in.Number(t.order) || !in.Number(t.width) || !in.Number(t.height) ||
        !in.Text(t.text) || !in.Box(t.box) || !in.Text(tile.imageName) || !in.Number(length) ||
        !in.Bytes(tile.image, length)) {
      reason = L"A tile is damaged.";
      return false;
    }
  }
  // On every failure above, contents keeps what the caller had in it.
  contents = std::move(read);
  return true;
}

vdb::KmlOverlayDataId_t ReadJnxFile(const std::wstring& path, vdb::Database_t& database) {
  std::ifstream file(win::ToSystemPath(path), std::ios::binary);
  if (!file) throw fil::FileNotFound_t(__FILE__, __LINE__, path);
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxJnxFileBytes)
    throw BadJnxFile_t(__FILE__, __LINE__, path, L"The file is too large.");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  // An empty file skips the read and is then refused by ParseJnx, which finds no magic.
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), length))
    throw BadJnxFile_t(__FILE__, __LINE__, path, L"The file cannot be read.");
  JnxContents_t contents;
  std::wstring reason;
  if (!ParseJnx(bytes.data(), bytes.size(), contents, reason)) throw BadJnxFile_t(__FILE__, __LINE__, path, reason);
  bytes.clear();

  // The tiles go to a fresh folder of our own below the overlay folder, so no
  // name in the file can reach anywhere else; the overlay's discard deletes it.
  const std::wstring parent = vdb::GetOverlayImageFolder() + L"KmlOverlays/";
  win::CreateDirectories(parent);
  // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a writable
  // string, and pattern holds the real folder name afterwards.
  std::string pattern = win::ToSystemPath(parent + L"jnx-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr)
    throw fil::FileError_t(__FILE__, __LINE__, parent, L"No folder for the tile images.");
  const std::wstring folder = win::FromSystemPath(pattern) + L"/";
  std::vector<vdb::KmlGroundOverlay_t> overlays;
  // From here on the folder exists, so whatever fails, from a tile write to the database insert,
  // must remove it before the exception goes on.
  try {
    for (std::size_t i = 0; i < contents.tiles.size(); ++i) {
      const JnxTile_t& tile = contents.tiles[i];
      // The index keeps the names apart even when two tiles in the file share one: the first two
      // become "tile0.jpg" and "tile1.png", for example.
      const std::wstring imagePath = folder + L"tile" + std::to_wstring(i) + L"." + TileExtension(tile.imageName);
      WriteWholeFile(imagePath, tile.image);
      vdb::KmlGroundOverlay_t overlay({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                      glo::Optional_t<vdb::KmlGroundOverlay_t::JnxTileMetadata_t>(tile.metadata));
      overlay.SetImage(imagePath, false, false);
      overlays.push_back(std::move(overlay));
    }
    vdb::KmlOverlayData_t data(overlays, glo::Optional_t<vdb::KmlOverlayData_t::JnxMetadata_t>(contents.metadata));
    const vdb::KmlOverlayDataId_t key{vdb::Name_t(FileStem(path))};
    database.InsertNewKmlOverlay(key, data);
    return key;
  } catch (...) {
    vdb::DeleteOverlayImageFolder(folder);
    throw;
  }
}

void WriteJnxFile(const vdb::KmlOverlayData_t& overlay, const std::wstring& path,
                  const glo::Optional_t<std::uint32_t>& unitId) {
  if (!overlay.jnxMetadata.IsSet()) throw glo::Assert_t(__FILE__, __LINE__);
  const vdb::KmlOverlayData_t::JnxMetadata_t& m = overlay.jnxMetadata.Get();
  JnxWriter_t out;
  out.Raw(kJnxMagic, 8);
  out.Number(std::uint8_t(unitId.IsSet() ? 1 : 0));
  // The explicit type of the zero keeps the field at four bytes, because Number takes its width
  // from the argument.
  out.Number(unitId.IsSet() ? unitId.Get() : std::uint32_t(0));
  out.Text(m.text1);
  out.Text(m.text2);
  out.Text(m.text3);
  out.Number(m.number);
  out.Box(m.bounds);
  out.Number(static_cast<std::uint32_t>(m.levels.size()));
  for (const auto& [number, level] : m.levels) {
    out.Text(level.text1);
    out.Text(level.text2);
    out.Text(level.text3);
    out.Number(level.levelNumber);
  }
  // The count stands before the tiles and the writer can only append, so the tiles are counted
  // first. This condition and the skip in the loop below must stay the same.
  std::uint32_t tiles = 0;
  for (const auto& [index, ground] : overlay.groundOverlays) tiles += ground.jnxTileMetadata.IsSet() ? 1 : 0;
  out.Number(tiles);
  for (const auto& [index, ground] : overlay.groundOverlays) {
    if (!ground.jnxTileMetadata.IsSet()) continue;
    const auto& t = ground.jnxTileMetadata.Get();
    const std::wstring imagePath = ground.GetImagePath();
    std::ifstream image(win::ToSystemPath(imagePath), std::ios::binary);
    // A missing image ends the call before the target path has been opened, so an existing file
    // there is not touched.
    if (!image) throw fil::FileNotFound_t(__FILE__, __LINE__, imagePath);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    if (bytes.size() > UINT32_MAX) throw glo::OutOfRange_t(__FILE__, __LINE__, imagePath);
    out.Number(t.value);
    out.Number(t.order);
    out.Number(t.width);
    out.Number(t.height);
    out.Text(t.text);
    out.Box(t.box);
    const std::size_t slash = imagePath.find_last_of(L'/');
    out.Text(slash == std::wstring::npos ? imagePath : imagePath.substr(slash + 1));
    out.Number(static_cast<std::uint32_t>(bytes.size()));
    out.Raw(bytes.data(), bytes.size());
  }
  try {
    win::OutputFileStream_t file(path);
    const std::vector<std::uint8_t>& all = out.Get();
    file.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
    if (!file.Commit()) throw fil::FileError_t(__FILE__, __LINE__, path, L"The file cannot be written.");
  } catch (const win::FileError_t& e) {
    throw fil::FileError_t(__FILE__, __LINE__, path, e.GetMessage());
  }
}

}  // namespace jnx
