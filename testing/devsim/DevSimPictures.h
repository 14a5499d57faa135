#pragma once
// Picture units: the stored pictures and their exchanges (packets 875 to
// 891) and the screen records answering command 32, from the unit's side.

#include <cstdint>
#include <string>

#include "devsim/DevSimBytes.h"
#include "devsim/DevSimProfile.h"

namespace devsim {

class Receiver;

enum PictureId : std::uint16_t {
  kScreenRecord = 69,
  kPictureNameRequest = 875,
  kPictureName = 876,
  kPictureListRequest = 877,
  kPictureList = 878,
  kPictureDefRequest = 879,
  kPictureDef = 880,
  kPictureOpen = 881,
  kPictureOpened = 882,
  kPictureClose = 883,
  kPictureNext = 884,
  kPictureData = 885,
  kPicturePaletteRequest = 886,
  kPicturePalette = 887,
  kCategoryListRequest = 888,
  kCategoryList = 889,
  kCategoryNameRequest = 890,
  kCategoryName = 891,
};

inline constexpr std::uint16_t kScreenShotCommand = 32;

// The 16-byte definition: bits per pixel, orientation, rows, pixels a row,
// bytes a row; the bytes this side does not interpret are 0xA5 so a host
// that drops them shows.
Bytes EncodePictureDef(std::uint8_t bits, std::uint8_t orientation, std::int16_t rows, std::int16_t pixels,
                       std::uint16_t bytesPerRow);

// The pictures the host wrote (the store keeps them by id): the file
// "picture/<id>/pixels" and "picture/<id>/palette" after its 883.
std::string PicturePixelsFile(std::uint16_t id);
std::string PicturePaletteFile(std::uint16_t id);

void InstallPictures(Receiver& r);

}  // namespace devsim
