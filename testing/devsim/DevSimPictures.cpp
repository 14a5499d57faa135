/*
 * Plays the unit's side of the picture and screen shot exchanges by hanging handlers on a
 * Receiver. List, name and definition requests are answered straight from the profile. Reading and
 * writing pixels runs through one Session that the transfer handlers share: an open picks the
 * picture, palette and data packets move the bytes, and a close stores what the host wrote. The
 * screen shot command needs no session and plays the profile's script in one go. The Session has
 * no lock of its own and relies on the Receiver holding its lock while a handler runs.
 */
#include "devsim/DevSimPictures.h"

#include <memory>

#include "devsim/DevSimReceiver.h"

namespace devsim {

namespace {

// State of the one picture transfer that can be open. An open replaces all of it except nextId, so
// nothing of an earlier transfer leaks into the next.
struct Session {
  std::uint32_t nextId = 0x1000;
  // The picture of the open transfer, -1: none.
  int picture = -1;
  std::uint32_t transferId = 0;
  // How many pixel bytes the host has already been sent; the next block starts here.
  std::size_t readAt = 0;
  // Counts the blocks asked for, to walk through the profile's block sizes in turn.
  std::size_t block = 0;
  Bytes written;
  Bytes palette;
  // Set when the host sends a palette. Without it a close stores nothing, so a transfer that only
  // read leaves the files alone.
  bool writing = false;
};

const StoredPicture* FindPicture(const Receiver& r, std::uint16_t id) {
  for (const StoredPicture& picture : r.profile().pictures)
    if (picture.id == id) return &picture;
  return nullptr;
}

Bytes Id32(std::uint32_t id) {
  Bytes bytes;
  Append32(bytes, id);
  return bytes;
}

// A fresh transfer id for every answer, so a host that does not echo the
// latest one shows.
std::uint32_t Renew(Session& s) { return s.transferId = s.nextId++; }

// Sends the header, then the palettes, then the pixels, all from within the handler. A negative
// header kind gives the host no answer, only a log note.
void SendScreen(Receiver& r) {
  const ScreenShotScript& script = r.profile().screenshot;
  if (script.headerKind < 0) {
    r.log().Note("no screenshots on this unit", Dir::FromHost, kCommand);
    return;
  }
  // Width of the tag in bytes: kind 0 gives 2, kind 1 gives 1 and other kinds give 4. The header,
  // palette and pixel records of one shot share it.
  const int tag = script.headerKind == 0 ? 2 : script.headerKind == 1 ? 1 : 4;
  Bytes header;
  Append(header, 0, tag);
  header += script.header;
  r.Send(kScreenRecord, header);
  for (const Bytes& colours : script.paletteRecords) {
    Bytes record;
    Append(record, 2, tag);
    Append32(record, 0);
    record += colours;
    r.Send(kScreenRecord, record);
  }
  // A record size of 0 would keep the loop below from advancing, so it falls back to 240.
  const std::size_t size = script.recordSize == 0 ? 240 : script.recordSize;
  for (std::size_t at = 0; at < script.pixels.size(); at += size) {
    // Tested only between records, so whole records go out. With 240-byte records and stallAfter
    // 500, the records at 0, 240 and 480 are sent and the one at 720 is not.
    if (script.stallAfter >= 0 && at >= static_cast<std::size_t>(script.stallAfter)) {
      r.log().Note("screen stalled after " + std::to_string(at) + " bytes", Dir::ToHost, kScreenRecord);
      return;
    }
    Bytes record;
    Append(record, 1, tag);
    Append32(record, at);
    record += script.pixels.substr(at, size);
    r.Send(kScreenRecord, record);
  }
}

}  // namespace

// Four single bytes, three 16-bit values and six filler bytes make the 16 bytes of a definition.
Bytes EncodePictureDef(std::uint8_t bits, std::uint8_t orientation, std::int16_t rows, std::int16_t pixels,
                       std::uint16_t bytesPerRow) {
  Bytes bytes;
  Append8(bytes, 0xA5);
  Append8(bytes, bits);
  Append8(bytes, orientation);
  Append8(bytes, 0xA5);
  Append16(bytes, static_cast<std::uint16_t>(rows));
  Append16(bytes, static_cast<std::uint16_t>(pixels));
  Append16(bytes, bytesPerRow);
  for (int n = 0; n < 6; ++n) Append8(bytes, 0xA5);
  return bytes;
}

std::string PicturePixelsFile(std::uint16_t id) { return "picture/" + std::to_string(id) + "/pixels"; }
std::string PicturePaletteFile(std::uint16_t id) { return "picture/" + std::to_string(id) + "/palette"; }

// Registers the handlers. The lambdas hold the Session by shared pointer, so it lives as long as
// they do, and each call makes a separate Session for its Receiver.
void InstallPictures(Receiver& r) {
  auto s = std::make_shared<Session>();
  r.OnPacket(kCategoryListRequest, [](Receiver& rr, const Packet&) {
    Bytes numbers;
    for (const PictureCategory& category : rr.profile().pictureCategories) Append8(numbers, category.number);
    rr.Send(kCategoryList, numbers);
  });
  r.OnPacket(kCategoryNameRequest, [](Receiver& rr, const Packet& packet) {
    Reader reader(packet.data);
    const std::uint8_t number = reader.U8();
    Bytes name;
    // A number that is not listed leaves the name empty, so the answer is just the terminating
    // zero.
    for (const PictureCategory& category : rr.profile().pictureCategories)
      if (category.number == number) name = category.name;
    name.push_back('\0');
    rr.Send(kCategoryName, name);
  });
  r.OnPacket(kPictureListRequest, [](Receiver& rr, const Packet&) {
    Bytes list;
    for (const StoredPicture& picture : rr.profile().pictures) {
      Append16(list, picture.id);
      Append8(list, picture.flags);
      Append8(list, picture.category);
    }
    rr.Send(kPictureList, list);
  });
  r.OnPacket(kPictureNameRequest, [](Receiver& rr, const Packet& packet) {
    Reader reader(packet.data);
    const StoredPicture* picture = FindPicture(rr, reader.U16());
    Bytes name = picture ? picture->name : "";
    name.push_back('\0');
    rr.Send(kPictureName, name);
  });
  r.OnPacket(kPictureDefRequest, [](Receiver& rr, const Packet& packet) {
    Reader reader(packet.data);
    const StoredPicture* picture = FindPicture(rr, reader.U16());
    // An unknown picture is answered with a definition of no rows and no pixels, so the host still
    // gets a reply.
    rr.Send(kPictureDef, picture ? picture->definition : EncodePictureDef(1, 0, 0, 0, 0));
  });
  r.OnPacket(kPictureOpen, [s](Receiver& rr, const Packet& packet) {
    Reader reader(packet.data);
    const std::uint16_t id = reader.U16();
    if (!FindPicture(rr, id)) rr.log().Note("no picture " + std::to_string(id), Dir::FromHost, packet.id);
    // The id counter must outlive the reset; otherwise each open would hand out the same ids
    // again.
    const std::uint32_t next = s->nextId;
    *s = Session();
    s->nextId = next;
    // Kept even when the unit has no such picture. Reads then bring only transfer ids, while a
    // write can still be stored under the new id.
    s->picture = id;
    rr.Send(kPictureOpened, Id32(Renew(*s)));
  });
  r.OnPacket(kPicturePaletteRequest, [s](Receiver& rr, const Packet& packet) {
    const StoredPicture* picture = s->picture < 0 ? nullptr : FindPicture(rr, static_cast<std::uint16_t>(s->picture));
    Bytes answer = Id32(Renew(*s));
    if (picture) answer += picture->palette;
    (void)packet;
    rr.Send(kPicturePalette, answer);
  });
  r.OnPacket(kPicturePalette, [s](Receiver& rr, const Packet& packet) {
    s->writing = true;
    // The first 4 bytes are the transfer id, not palette. A shorter packet gives an empty palette
    // but still marks the transfer as a write.
    s->palette = packet.data.size() >= 4 ? packet.data.substr(4) : Bytes();
    rr.Send(kPicturePaletteRequest, Id32(Renew(*s)));
  });
  r.OnPacket(kPictureNext, [s](Receiver& rr, const Packet&) {
    const StoredPicture* picture = s->picture < 0 ? nullptr : FindPicture(rr, static_cast<std::uint16_t>(s->picture));
    const std::vector<std::size_t>& blocks = rr.profile().pictureBlocks;
    // With block sizes 100 and 30 the unit offers 100, 30, 100 and so on, whatever the picture's
    // length.
    std::size_t size = blocks.empty() ? 496 : blocks[s->block++ % blocks.size()];
    Bytes answer = Id32(Renew(*s));
    if (picture && s->readAt < picture->pixels.size()) {
      // The last block is cut to what is left: 500 pixel bytes in blocks of 496 go out as 496 and
      // 4. After that the answer is the transfer id alone, which marks the end.
      size = std::min(size, picture->pixels.size() - s->readAt);
      answer += picture->pixels.substr(s->readAt, size);
      s->readAt += size;
    }
    rr.Send(kPictureData, answer);
  });
  r.OnPacket(kPictureData, [s](Receiver& rr, const Packet& packet) {
    // Blocks are appended in order of arrival. A packet with only the transfer id adds nothing but
    // is still answered with a request for the next one.
    if (packet.data.size() > 4) s->written += packet.data.substr(4);
    rr.Send(kPictureNext, Id32(Renew(*s)));
  });
  r.OnPacket(kPictureClose, [s](Receiver& rr, const Packet& packet) {
    if (s->picture >= 0 && s->writing) {
      const auto id = static_cast<std::uint16_t>(s->picture);
      rr.SetFile(PicturePixelsFile(id), s->written);
      rr.SetFile(PicturePaletteFile(id), s->palette);
      rr.log().Note("stored picture " + std::to_string(id), Dir::FromHost, packet.id);
    }
    // The picture is closed in either case, so a repeated close finds none and stores nothing.
    s->picture = -1;
    s->writing = false;
  });
  r.OnCommand(kScreenShotCommand, [](Receiver& rr, const Packet&) { SendScreen(rr); });
}

Profile PictureUnitProfile() {
  Profile p = UsbUnitProfile();
  p.name = "pictures";
  p.pictureCategories = {{1, "Start-up"}, {2, "Symbols"}};
  StoredPicture splash;
  splash.id = 1;
  splash.category = 1;
  splash.name = "Splash";
  // 16 pixels of 2 bits fill 4 bytes, so the two rows need exactly the 8 pixel bytes given below.
  splash.definition = EncodePictureDef(2, 0, 2, 16, 4);
  for (std::uint32_t colour : {0xFFFFFFu, 0xC0C0C0u, 0x808080u, 0x000000u}) Append32(splash.palette, colour);
  // The length is given because the data holds zero bytes, at which a plain string literal would
  // end.
  splash.pixels = Bytes("\x1B\x00\xE4\xFF\x00\x55\xAA\xFF", 8);
  StoredPicture arrow;
  arrow.id = 2;
  arrow.flags = 1;
  arrow.category = 2;
  arrow.name = "Arrow";
  arrow.definition = EncodePictureDef(16, 1, 3, 2, 4);
  // A 16-bit picture carries three colour masks here instead of a colour table: 5, 6 and 5 bits
  // wide.
  for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Append32(arrow.palette, mask);
  for (std::uint32_t word : {0x0000FFFFu, 0x07E0F800u, 0x1234001Fu}) Append32(arrow.pixels, word);
  StoredPicture flag;
  flag.id = 3;
  // Category 9 is not in the list above, so a host asking for its name gets an empty one.
  flag.category = 9;
  flag.name = "Flag";
  flag.definition = EncodePictureDef(4, 0, 2, 8, 4);
  // Sixteen evenly spaced greys, from 0x000000 for 0 to 0xFFFFFF for 15.
  for (std::uint32_t n = 0; n < 16; ++n) Append32(flag.palette, n * 0x111111u);
  flag.pixels = Bytes("\x10\x32\x54\x76\x98\xBA\xDC\xFE", 8);
  p.pictures = {splash, arrow, flag};
  return p;
}

// The serial form starts from the newer unit and the USB form from the USB unit; only the name,
// product id and script differ from those.
Profile ScreenShotUnitProfile(std::uint16_t productId, ScreenShotScript script, bool usb) {
  Profile p = usb ? UsbUnitProfile() : NewerUnitProfile();
  p.name = "screenshot";
  p.productId = productId;
  p.screenshot = std::move(script);
  return p;
}

}  // namespace devsim
