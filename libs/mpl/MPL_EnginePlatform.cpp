/*
 * Connects the map engine's C file callbacks to fil::FileIntf_t objects. An open function finds or
 * creates the file and AdoptEngineFile puts it in the slot with its own reference, which the close
 * callback drops. The read, seek and tell callbacks run inside GuardedFileCall, which turns
 * ordinary file exceptions into the engine's result codes and lets three kinds through. The
 * platform record carries the user handle as its user data, and that is how the open callback gets
 * back to the database.
 */
#include "mpl/MDB_pub_trf.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_EnginePlatform.h"

#include "fil/FIL_CachedReadFile.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Locale.h"
#include "win/WIN_StructuredException.h"

namespace {

// The three failures no callback may swallow.
template <class Action_t, class Result_t>
Result_t GuardedFileCall(Action_t action, Result_t onFailure) {
  // Handlers are tried in order, so the rethrowing ones must stand before the general one; after
  // it, a type derived from glo::Exception_t would be turned into onFailure.
  try {
    return action();
  } catch (const fil::MediaUnavailable_t&) {
    throw;
  } catch (const win::StructuredException_t&) {
    throw;
  } catch (const glo::Assert_t&) {
    throw;
  } catch (const glo::Exception_t&) {
    return onFailure;
  }
}

fil::FileIntf_t& EngineFile(void* file) { return *static_cast<fil::FileIntf_t*>(file); }

int EngineFileRead(void* file, std::int64_t offset, void* buffer, std::uint32_t length) {
  return GuardedFileCall(
      [&] {
        fil::FileIntf_t& f = EngineFile(file);
        // The file interface takes 32-bit offsets; without this test 0x100000000 would wrap to 0
        // and read the wrong bytes.
        if (offset > 0xFFFFFFFFll) return 1;
        // A negative offset asks for a read at the current position.
        const std::uint32_t n = offset >= 0 ? f.ReadAt(static_cast<std::uint32_t>(offset), buffer, length)
                                            : f.Read(buffer, length);
        // A read that ends early is a failure: the engine never works on
        // bytes it did not get.
        return n == length ? 0 : 1;
      },
      1);
}

std::int64_t EngineFileSeek(void* file, std::int64_t offset, int origin) {
  return GuardedFileCall(
      [&]() -> std::int64_t {
        fil::FileIntf_t& f = EngineFile(file);
        switch (origin) {
          case 0:
            if (offset < 0 || offset > 0xFFFFFFFFll) return -1;
            return f.Seek(static_cast<std::uint32_t>(offset));
          case 1:
            // The move is signed and may go backwards, but has to fit the 32 bits that Skip takes.
            if (offset < INT32_MIN || offset > INT32_MAX) return -1;
            return f.Skip(static_cast<std::int32_t>(offset));
          case 2: {
            const std::uint32_t size = f.GetSize();
            // Origin 2 counts back from the end with a positive offset: size 1000 and offset 100
            // give position 900. An offset beyond the size would make the unsigned subtraction
            // wrap.
            if (offset < 0 || offset > size) return -1;
            return f.Seek(size - static_cast<std::uint32_t>(offset));
          }
          default:
            return -1;
        }
      },
      std::int64_t(-1));
}

std::int64_t EngineFileTell(void* file) {
  return GuardedFileCall([&]() -> std::int64_t { return EngineFile(file).Tell(); }, std::int64_t(0));
}

std::uint32_t EngineFileWindow(void* file, const std::uint8_t** data, std::uint32_t* before) {
  return EngineFile(file).Map(*data, before);
}

// Drops the reference that AdoptEngineFile added for the slot.
void EngineFileClose(void* file) { EngineFile(file).Release(); }

// Read through the file's cache: no in-place bytes.
const MDB_file_ops_type kEngineFileOps{EngineFileRead, EngineFileSeek, EngineFileTell, EngineFileWindow,
                                       EngineFileClose, nullptr};

int PlatformOpen(void* user, MDB_file_hndl_type* slot, const char* name) {
  return MDB_file_open_db(static_cast<MDB_user_hndl_type_struct*>(user), slot, name);
}

// Both names are ignored: the answer holds for the database as a whole.
bool PlatformInContainer(void* user, const char*, const char*) {
  return MDB_db_uses_combined_file(static_cast<const MDB_user_hndl_type_struct*>(user));
}

std::wstring EngineName(const char* name) {
  return glo::ToWideString(name, std::char_traits<char>::length(name), win::GetAsciiCodePage());
}

}  // namespace

// The record points back at this handle, so a copied handle would carry a pointer to the old one;
// copying is therefore deleted.
MDB_user_hndl_type_struct::MDB_user_hndl_type_struct() : platform{PlatformOpen, PlatformInContainer, this} {}

MDB_user_hndl_type_struct* MDB_handle_of_platform(const MDB_platform_type* platform) {
  // The address of the open callback marks a platform made by this handle type; only then is the
  // cast of user_data valid.
  if (!platform || platform->open != PlatformOpen) return nullptr;
  return static_cast<MDB_user_hndl_type_struct*>(platform->user_data);
}

namespace mpl {

void AdoptEngineFile(MDB_file_hndl_type* slot, const glo::SmartPtr_t<fil::FileIntf_t>& file) {
  // The slot must store exactly a fil::FileIntf_t pointer, because EngineFile casts the void
  // pointer back to that type. The file must not be null, as it is used without a test.
  fil::FileIntf_t* raw = file.Get();
  raw->AddRef();  // the slot's own reference, dropped by the close operation
  slot->ops = &kEngineFileOps;
  slot->file = raw;
}

}  // namespace mpl

int MDB_file_open_db(MDB_user_hndl_type_struct* handle, MDB_file_hndl_type* slot, const char* name) {
  if (handle == nullptr || slot == nullptr || slot->ops != nullptr || name == nullptr) return 1;
  return GuardedFileCall(
      [&] {
        if (handle->database.IsNull()) return 1;
        const std::wstring wide = EngineName(name);
        if (!handle->database.HasFile(wide)) return 1;
        // This reference ends with the scope; the one AdoptEngineFile adds keeps the file alive in
        // the slot.
        const glo::SmartPtr_t<fil::FileIntf_t> file = handle->database.OpenFile(wide);
        if (!file) return 1;
        mpl::AdoptEngineFile(slot, file);
        return 0;
      },
      1);
}

int MDB_file_open_in_directory(MDB_user_hndl_type_struct* handle, MDB_file_hndl_type* slot, const char* name) {
  if (handle == nullptr || slot == nullptr || slot->ops != nullptr || name == nullptr) return 1;
  // GuardedFileCall is not used here because an unavailable medium has to count as a plain failed
  // open, while the guard would pass it on.
  try {
    // The folder already ends with its separator, so the name is simply appended.
    const glo::SmartPtr_t<fil::FileIntf_t> file(new fil::CachedReadFile_t(handle->directory + EngineName(name)));
    mpl::AdoptEngineFile(slot, file);
    return 0;
  } catch (const win::StructuredException_t&) {
    throw;
  } catch (const glo::Assert_t&) {
    throw;
  } catch (const glo::Exception_t&) {
    return 1;  // a missing file or an unavailable medium
  }
}

int MDB_file_open_path(void*, MDB_file_hndl_type* slot, const char* path) {
  if (slot == nullptr || slot->ops != nullptr || path == nullptr) return 1;
  return GuardedFileCall(
      [&] {
        // Local paths are UTF-8, like every file name of the program.
        const std::wstring wide =
            glo::ToWideString(path, std::char_traits<char>::length(path), glo::kCodePageUtf8);
        const glo::SmartPtr_t<fil::FileIntf_t> file(new fil::CachedReadFile_t(wide));
        mpl::AdoptEngineFile(slot, file);
        return 0;
      },
      1);
}

bool MDB_db_uses_combined_file(const MDB_user_hndl_type_struct* handle) {
  // A null handle or one without a database answers false.
  return handle != nullptr && !handle->database.IsNull() && handle->database.UsesCombinedFile();
}
