/*
 * Writes a tile set as one sequential stream: signature, set fields, the counted levels, then the
 * counted tiles with their image bytes. Fields are added at the end of the string, so the order of
 * the calls is the format.
 */
#include "mapkit/MapKitJnx.h"

namespace mapkit {

namespace {

void JnxPut(Bytes& out, std::uint64_t value, int width) { Put(out, out.size(), value, width); }
// The length takes two bytes, so a text may have at most 65535.
void JnxText(Bytes& out, const std::string& text) {
  JnxPut(out, text.size(), 2);
  out += text;
}
void JnxPutBox(Bytes& out, const std::optional<JnxBox>& box) {
  JnxPut(out, box ? 1 : 0, 1);
  if (!box) return;
  // The cast stops a negative edge from widening to 64 bits: -1 becomes 0xFFFFFFFF.
  for (std::int32_t edge : {box->north, box->east, box->south, box->west}) JnxPut(out, static_cast<std::uint32_t>(edge), 4);
}

}  // namespace

Bytes JnxBytes(const Jnx& jnx) {
  Bytes out = "KVXJNX01";
  JnxPut(out, jnx.unitId ? 1 : 0, 1);
  // Unlike a missing box, a missing unit still takes its four bytes, as 0.
  JnxPut(out, jnx.unitId.value_or(0), 4);
  JnxText(out, jnx.text1);
  JnxText(out, jnx.text2);
  JnxText(out, jnx.text3);
  JnxPut(out, jnx.number, 2);
  JnxPutBox(out, jnx.bounds);
  JnxPut(out, jnx.levels.size(), 4);
  for (const JnxLevel& l : jnx.levels) {
    JnxText(out, l.text1);
    JnxText(out, l.text2);
    JnxText(out, l.text3);
    JnxPut(out, l.number, 4);
  }
  JnxPut(out, jnx.tiles.size(), 4);
  for (const JnxTile& t : jnx.tiles) {
    JnxPut(out, static_cast<std::uint64_t>(t.value), 8);
    JnxPut(out, static_cast<std::uint32_t>(t.order), 4);
    JnxPut(out, t.width, 2);
    JnxPut(out, t.height, 2);
    JnxText(out, t.text);
    JnxPutBox(out, t.box);
    JnxText(out, t.imageName);
    JnxPut(out, t.image.size(), 4);
    out += t.image;
  }
  return out;
}

}  // namespace mapkit
