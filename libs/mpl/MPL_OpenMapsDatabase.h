#pragma once
// Opening the maps databases of installed products: by storage kind, the
// image files of a folder (with the insert-the-disk prompt), bundle folders
// of loose files or a data card; the basemap, a family's search index, a
// bundle folder by path, and a family's JCV file. Failures are turned into
// messages that name the image, the product and the path.
//
// Storage kinds: 0 image files "<folder>/<name>.img", basemap an image file;
// 1 bundle folders "<folder>/<name>/", basemap a bundle folder; 2 and 4 a
// card product with its basemap on the card (4 keeps the card's first
// sector in memory); 3 and 5 a card product with a basemap bundle folder.

#include <cstdint>
#include <memory>
#include <string>

#include "dsk/DSK_Media.h"
#include "fil/FIL_FileIntf.h"
#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_MapsDatabase.h"
#include "tdb/TDB_Family.h"
#include "tdb/TDB_Product.h"
#include "thr/THR_CancelRequested.h"

namespace mpl {

// The image of the installed product of that key. An unknown key raises
// MapException_t with the directory's not-found text + "Image: " + name.
MapsDatabase_t OpenMapsDatabase(std::uint32_t productKey, const std::wstring& imageName,
                                const std::wstring& promptSuffix);
// The same for a product at hand. The prompt is "Please insert the disk
// \" <label>\" into drive %s and press OK." + suffix (the drive is put in
// when the prompt is shown). A missing file raises MapException_t "File not
// found looking for image " + name + "\nProduct id: " + key + "\nPath: " +
// folder + "\n"; an unavailable medium "File error when opening " + name +
// "\nProduct id: " + key + "\n"; other failures pass unchanged.
MapsDatabase_t OpenMapsDatabase(const tdb::Product_t& product, const std::wstring& imageName,
                                const std::wstring& promptSuffix);
// Kinds 0 and 1 only (else a failed check), with the caller's prompt text,
// prompter and cancel functor; a missing file is reported as above.
MapsDatabase_t OpenMapsDatabaseWithPrompter(const tdb::Product_t& product, const std::wstring& imageName,
                                            const std::wstring& promptText,
                                            std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                            glo::AutoPtr_t<thr::CancelRequested_t> cancel);
// The product's basemap. A damaged image raises MapException_t "DSK File
// error when opening  " (two spaces) + basemap + "\nProduct id: " + key +
// "\n"; an unavailable medium "File error when opening " + basemap + ...
MapsDatabase_t OpenBasemapDatabase(const tdb::Product_t& product, const std::wstring& promptText);
// The family's search index (image file or bundle folder); the family must
// name one (else a failed check). Failures end in "Family: " + id +
// "\nMdr file name: " + path + "\n".
MapsDatabase_t OpenSearchIndexDatabase(const tdb::Family_t& family, const thr::CancelRequested_t& cancel);
// A bundle database of the folder; a missing folder raises
// fil::MediaUnavailable_t "Error opening map bundle from directory: " +
// folder + ".\n".
MapsDatabase_t OpenBundleDatabase(const std::wstring& folder);

// The JCV file of the family (of the key's high 16 bits), or null when the
// family is not installed or names none.
glo::SmartPtr_t<fil::FileIntf_t> OpenProductJcvFile(std::uint32_t productKey);
glo::SmartPtr_t<fil::FileIntf_t> OpenFamilyJcvFile(std::uint16_t familyId);

// The builders behind them.
// A read-only file medium over the path, an image container over it, and
// its database.
MapsDatabase_t OpenImageDatabase(const std::wstring& path, const std::wstring& promptText,
                                 std::unique_ptr<dsk::MediaPrompterIntf_t> prompter,
                                 glo::AutoPtr_t<thr::CancelRequested_t> cancel);
// One map (image name: the map id in decimal) of a card product, and a card
// product's basemap, through the calling thread's containers.
MapsDatabase_t OpenCardDatabase(std::uint32_t productKey, const std::wstring& imageName,
                                const thr::CancelRequested_t& cancel);
MapsDatabase_t OpenCardBasemapDatabase(std::uint32_t productKey, const std::wstring& basemapName,
                                       const thr::CancelRequested_t& cancel);

// Folder and name joined by one separator (none added when the folder ends
// with one, or is empty).
std::wstring JoinMapPath(const std::wstring& folder, const std::wstring& name);

}  // namespace mpl
