/*
 * Opens map databases for a product, a family's search index or a plain path, and wraps each one
 * in a MapsDatabase_t. Overloads taking a product key look the product up first; the storage kind
 * then selects an image file, a bundle folder or a card. Image files go through one shared helper
 * that stacks media, disk and database and lets errors through. The public openers around it catch
 * low-level file errors and rethrow them with the product or family and the path in the message.
 * Which errors are translated, and into what type, differs per opener, so callers can't treat them
 * alike.
 */
#include "mpl/MPL_OpenMapsDatabase.h"

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/pc/DSK_MediaPrompter.h"
#include "fil/FIL_CachedReadFile.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FileMedia.h"
#include "mpl/MPL_MapsDatabaseBundle.h"
#include "mpl/MPL_MapsDatabaseImage.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceString.h"

namespace mpl {

namespace {

// The image container reads through a cache of this many blocks.
constexpr int kImageCacheBlocks = 64;

// The whole key is printed in decimal, family bits included: key 0x00120003 appears as 1179651.
std::wstring ProductIdLine(const tdb::Product_t& product) {
  return L"Product id: " + std::to_wstring(product.GetKey()) + L"\n";
}

// File and line are parameters so that the exception names the place of the throw and not this
// helper.
MapException_t ImageNotFound(const char* sourceFile, unsigned line, const tdb::Product_t& product,
                             const std::wstring& imageName) {
  return MapException_t(sourceFile, line,
                        L"File not found looking for image " + imageName + L"\n" + ProductIdLine(product) +
                            L"Path: " + product.GetFolder() + L"\n");
}

// The closing slash marks a folder: folder "maps" and image "a" give "maps/a/", where an image
// file product gives "maps/a.img".
std::wstring BundleFolderOf(const tdb::Product_t& product, const std::wstring& imageName) {
  return JoinMapPath(product.GetFolder(), imageName) + L"/";
}

std::wstring ImagePathOf(const tdb::Product_t& product, const std::wstring& imageName) {
  return JoinMapPath(product.GetFolder(), imageName + L".img");
}

MapsDatabase_t Wrap(MapsDatabaseIntf_t* database) {
  return MapsDatabase_t(glo::SmartPtr_t<const MapsDatabaseIntf_t>(database));
}

std::wstring SearchIndexTail(const tdb::Family_t& family, const std::wstring& path) {
  return L"Family: " + std::to_wstring(family.GetId()) + L"\nMdr file name: " + path + L"\n";
}

}  // namespace

std::wstring JoinMapPath(const std::wstring& folder, const std::wstring& name) {
  // An empty folder adds no slash, so the name stays relative instead of becoming a path from the
  // root. Only a forward slash counts as an ending separator: "maps/" and "maps" both give
  // "maps/a" for the name "a".
  if (folder.empty() || folder.back() == L'/') return folder + name;
  return folder + L"/" + name;
}

MapsDatabase_t OpenImageDatabase(const std::wstring& path, const std::wstring& promptText,
                                 std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                 glo::AutoPtr_t<thr::CancelRequested_t> cancel) {
  // Built from the bottom up: the disk is given the media and the database the disk, held by smart
  // pointers. The prompter and the cancel object are moved into the media, so this function can't
  // use them afterwards.
  const glo::SmartPtr_t<dsk::Media_t> media(new FileMedia_t(path, true, promptText, std::move(prompter), std::move(cancel)));
  const glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, kImageCacheBlocks));
  return Wrap(new MapsDatabaseImage_t(disk));
}

MapsDatabase_t OpenMapsDatabase(std::uint32_t productKey, const std::wstring& imageName,
                                const std::wstring& promptSuffix) {
  const tdb::Product_t* product = nullptr;
  // The try covers the lookup alone, so errors from the opening below keep their own messages. A
  // pointer carries the result out, since a reference could not be bound inside the block and used
  // after it.
  try {
    product = &tdb::ProductDir_t::Instance().Find(productKey);
  } catch (const tdb::ProductDir_t::ProductNotFound_t& e) {
    throw MapException_t(__FILE__, __LINE__, e.GetMessage() + L"Image: " + imageName + L"\n");
  }
  return OpenMapsDatabase(*product, imageName, promptSuffix);
}

MapsDatabase_t OpenMapsDatabase(const tdb::Product_t& product, const std::wstring& imageName,
                                const std::wstring& promptSuffix) {
  const std::uint32_t kind = product.GetStorageKind();
  // This bound lets the last return below treat every kind that is neither image files nor bundles
  // as a card.
  if (kind > tdb::ProductRecord_t::kCardMaxKind) throw glo::Assert_t(__FILE__, __LINE__);
  try {
    if (kind == tdb::ProductRecord_t::kImageFiles) {
      // The prompt names the product's disk label, and the caller's suffix follows it unchanged.
      // It is built only for image files, the one kind here that passes a prompter.
      const std::wstring prompt =
          win::ResourceString_t(6663, __FILE__, __LINE__).Format(product.GetDiskLabel(), __FILE__, __LINE__) +
          promptSuffix;
      return OpenImageDatabase(ImagePathOf(product, imageName), prompt, std::make_unique<dsk::MediaPrompter_t>(),
                               glo::AutoPtr_t<thr::CancelRequested_t>(new thr::CancelRequestedFunctor_t()));
    }
    if (kind == tdb::ProductRecord_t::kBundles) return Wrap(new MapsDatabaseBundle_t(BundleFolderOf(product, imageName)));
    return OpenCardDatabase(product.GetKey(), imageName, thr::CancelRequestedFunctor_t());
  } catch (const fil::FileNotFound_t&) {
    throw ImageNotFound(__FILE__, __LINE__, product, imageName);
  } catch (const fil::MediaUnavailable_t&) {
    throw MapException_t(__FILE__, __LINE__, L"File error when opening " + imageName + L"\n" + ProductIdLine(product));
  }
}

// Card kinds are refused by the assertion. For a bundle the prompt, prompter and cancel object go
// unused and are destroyed on return. Only a missing file is translated here; MediaUnavailable_t
// reaches the caller as it is, unlike in OpenMapsDatabase.
MapsDatabase_t OpenMapsDatabaseWithPrompter(const tdb::Product_t& product, const std::wstring& imageName,
                                            const std::wstring& promptText,
                                            std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                            glo::AutoPtr_t<thr::CancelRequested_t> cancel) {
  const std::uint32_t kind = product.GetStorageKind();
  if (kind != tdb::ProductRecord_t::kImageFiles && kind != tdb::ProductRecord_t::kBundles)
    throw glo::Assert_t(__FILE__, __LINE__);
  try {
    if (kind == tdb::ProductRecord_t::kImageFiles)
      return OpenImageDatabase(ImagePathOf(product, imageName), promptText, std::move(prompter), std::move(cancel));
    return Wrap(new MapsDatabaseBundle_t(BundleFolderOf(product, imageName)));
  } catch (const fil::FileNotFound_t&) {
    throw ImageNotFound(__FILE__, __LINE__, product, imageName);
  }
}

MapsDatabase_t OpenBasemapDatabase(const tdb::Product_t& product, const std::wstring& promptText) {
  const std::uint32_t kind = product.GetStorageKind();
  if (kind > tdb::ProductRecord_t::kCardMaxKind) throw glo::Assert_t(__FILE__, __LINE__);
  // The basemap string is used as the complete path: no product folder is put before it and no
  // ".img" added.
  const std::wstring& basemap = product.GetBasemap();
  try {
    switch (kind) {
      case 0:
        return OpenImageDatabase(basemap, promptText, std::make_unique<dsk::MediaPrompter_t>(),
                                 glo::AutoPtr_t<thr::CancelRequested_t>(new thr::CancelRequestedFunctor_t()));
      case 2:
      case 4:
        return OpenCardBasemapDatabase(product.GetKey(), basemap, thr::CancelRequestedFunctor_t());
      // Relies on the range check above, without which an unknown kind would be opened as a
      // bundle.
      default:
        return Wrap(new MapsDatabaseBundle_t(basemap));
    }
  } catch (const dsk::BadStream_t&) {
    throw MapException_t(__FILE__, __LINE__, L"DSK File error when opening  " + basemap + L"\n" + ProductIdLine(product));
  } catch (const fil::MediaUnavailable_t&) {
    throw MapException_t(__FILE__, __LINE__, L"File error when opening " + basemap + L"\n" + ProductIdLine(product));
  }
}

MapsDatabase_t OpenSearchIndexDatabase(const tdb::Family_t& family, const thr::CancelRequested_t& cancel) {
  // Must come before Get, as a family may have no search index path.
  if (!family.GetSearchIndexPath().IsSet()) throw glo::Assert_t(__FILE__, __LINE__);
  const std::wstring& path = family.GetSearchIndexPath().Get();
  const std::uint32_t kind = family.GetSearchIndexKind();
  if (kind != tdb::Family_t::kIndexImageFile && kind != tdb::Family_t::kIndexFolder)
    throw glo::Assert_t(__FILE__, __LINE__);
  try {
    // The cancel object belongs to the caller and comes by reference, so the database gets a clone
    // of its own to keep. The prompt text is empty.
    if (kind == tdb::Family_t::kIndexImageFile)
      return OpenImageDatabase(path, {}, std::make_unique<dsk::MediaPrompter_t>(), cancel.Clone());
    return Wrap(new MapsDatabaseBundle_t(path));
  } catch (const dsk::BadStream_t&) {
    // A bad stream becomes a MapException_t, while the two file errors below become
    // MediaUnavailable_t with different texts; callers have to expect both types.
    throw MapException_t(__FILE__, __LINE__, L"DSK Error finding MDR image file.\n" + SearchIndexTail(family, path));
  } catch (const fil::FileNotFound_t&) {
    throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Error finding MDR image file.\n" + SearchIndexTail(family, path));
  } catch (const fil::MediaUnavailable_t&) {
    throw fil::MediaUnavailable_t(__FILE__, __LINE__,
                                  L"Error opening map directory image.\n" + SearchIndexTail(family, path));
  }
}

MapsDatabase_t OpenBundleDatabase(const std::wstring& folder) {
  // Both handlers are empty on purpose: either error falls through to the single throw at the end,
  // which success never reaches. Other exceptions pass unchanged.
  try {
    return Wrap(new MapsDatabaseBundle_t(folder));
  } catch (const fil::FileNotFound_t&) {
  } catch (const fil::MediaUnavailable_t&) {
  }
  throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Error opening map bundle from directory: " + folder + L".\n");
}

// Stand-in until the card product cache (issue 69) hands each thread its
// containers over a card image: a card product's image is unavailable.
MapsDatabase_t OpenCardDatabase(std::uint32_t productKey, const std::wstring&, const thr::CancelRequested_t&) {
  throw fil::MediaUnavailable_t(__FILE__, __LINE__, tdb::ProductDir_t::Instance().Find(productKey).GetFolder());
}

MapsDatabase_t OpenCardBasemapDatabase(std::uint32_t productKey, const std::wstring&, const thr::CancelRequested_t&) {
  throw fil::MediaUnavailable_t(__FILE__, __LINE__, tdb::ProductDir_t::Instance().Find(productKey).GetFolder());
}

// A null pointer means an unknown family or one without such a path, so callers must test the
// result. Errors from opening the file itself are not caught.
glo::SmartPtr_t<fil::FileIntf_t> OpenFamilyJcvFile(std::uint16_t familyId) {
  const tdb::Family_t* family = tdb::ProductDir_t::Instance().FindFamily(familyId);
  if (family == nullptr || !family->GetJcvPath().IsSet()) return {};
  return glo::SmartPtr_t<fil::FileIntf_t>(new fil::CachedReadFile_t(family->GetJcvPath().Get()));
}

glo::SmartPtr_t<fil::FileIntf_t> OpenProductJcvFile(std::uint32_t productKey) {
  // The upper 16 bits of a product key are its family id: 0x00120003 belongs to family 18.
  return OpenFamilyJcvFile(static_cast<std::uint16_t>(productKey >> 16));
}

}  // namespace mpl
