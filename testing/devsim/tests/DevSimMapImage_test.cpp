// devsim's own reading of a map image: the file it finds, and images that
// lie about themselves, which give nothing instead of reading past the end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimMapImage.h"

namespace {

using devsim::Bytes;

// A one-partition image of 512-byte blocks: the table (block 0), the
// directory (block 1, two entries) and the file's blocks 2 and 3.
Bytes SmallImage(const std::function<void(Bytes&)>& damage = nullptr) {
  Bytes image(512 * 5, '\0');
  image.replace(0, 8, "KVXDISK1");
  image[9] = 1;
  Bytes partition("MAPS", 4);
  partition.resize(16, '\0');
  devsim::Append32(partition, 1);  // first sector
  devsim::Append16(partition, 4);  // blocks
  devsim::Append8(partition, 0);   // exponent
  devsim::Append8(partition, 0);
  devsim::Append16(partition, 1);  // table blocks
  devsim::Append16(partition, 2);  // directory entries
  image.replace(32, partition.size(), partition);
  Bytes table;
  for (unsigned next : {0xFFFFu, 0xFFFFu, 3u, 0xFFFFu}) devsim::Append16(table, next);
  image.replace(512, table.size(), table);
  Bytes entry(64, '\0');
  entry[0] = 1;
  const std::string name = "VARDENTI.VDT";
  entry[1] = static_cast<char>(name.size());
  entry.replace(2, name.size(), name);
  Bytes fields;
  devsim::Append32(fields, 600);
  devsim::Append16(fields, 2);
  entry.replace(52, fields.size(), fields);
  image.replace(1024, 64, entry);
  image.replace(1536, 512, Bytes(512, 'a'));
  image.replace(2048, 88, Bytes(88, 'b'));
  if (damage) damage(image);
  return image;
}

}  // namespace

TEST(MapImage, TheDirectoryFileIsReadAlongItsChainAndDamageGivesNothing) {
  const auto file = devsim::ImageFile(SmallImage(), devsim::kMapSetDirectoryName);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file, Bytes(512, 'a') + Bytes(88, 'b'));
  EXPECT_FALSE(devsim::ImageFile(SmallImage(), "OTHER.TRE").has_value());
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"no image", [](Bytes& b) { b[0] = 'X'; }},
      {"cut short", [](Bytes& b) { b.resize(1800); }},
      {"a chain that loops", [](Bytes& b) { b[512 + 4] = 2; b[512 + 5] = 0; }},
      {"a block beyond the partition", [](Bytes& b) { b[512 + 4] = 9; b[512 + 5] = 0; }},
      {"a size beyond the chain", [](Bytes& b) { b[1024 + 54] = 0x10; }},
      {"a partition beyond the image", [](Bytes& b) { b[48] = 0x7F; }},
      {"a name longer than its field", [](Bytes& b) { b[1024 + 1] = 60; }},
  };
  for (const auto& c : cases) EXPECT_FALSE(devsim::ImageFile(SmallImage(c.damage), devsim::kMapSetDirectoryName)) << c.name;
}
