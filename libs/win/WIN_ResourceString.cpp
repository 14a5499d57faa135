/*
 * Loads a text by id from the registered module once, at construction, and keeps it with its id
 * for later reading and formatting. LoadString does not report a cut text, so loading repeats with
 * larger buffers until the answer leaves room to spare. Registering another module later does not
 * change objects that already exist.
 */
#include "win/WIN_ResourceString.h"

#include "glo/GLO_Format.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceModule.h"

namespace win {
namespace {

constexpr int kFirstBuffer = 256;
constexpr int kBufferStep = 256;
// No string table entry comes near this (packs cap their table far lower);
// it only bounds the loop below.
constexpr int kMaxBuffer = 16 * 1024 * 1024;

std::wstring LoadStringResource(unsigned id, const char* sourceFile, unsigned line) {
  // Holding one handle for the whole load makes every attempt read the same module, even if
  // another is registered meanwhile.
  ModuleHandle_t module = GetResourceModule();
  wchar_t first[kFirstBuffer];
  int got = LoadString(module, id, first, kFirstBuffer);
  if (got == 0) throw Error_t(sourceFile, line, GetLastError());
  // With room to spare the text cannot have been cut.
  if (kFirstBuffer - got > 2) return std::wstring(first, static_cast<std::size_t>(got));
  std::vector<wchar_t> heap;
  int size = kFirstBuffer;
  // Grows by one step until at least three places stay free. A 300-character text first gives 255
  // of 256, leaving 1, so it is read again with size 512, where 212 places remain and the loop
  // ends.
  do {
    size += kBufferStep;
    if (size > kMaxBuffer) throw Error_t(sourceFile, line, kErrorInsufficientBuffer);
    heap.assign(static_cast<std::size_t>(size), L'\0');
    got = LoadString(module, id, heap.data(), size);
    if (got == 0) throw Error_t(sourceFile, line, GetLastError());
  } while (size - got < 3);
  return std::wstring(heap.data());
}

}  // namespace

struct ResourceString_t::Record_t {
  unsigned id;
  std::wstring text;
};

ResourceString_t::ResourceString_t(unsigned id, const char* sourceFile, unsigned line)
    : m_record(std::make_unique<Record_t>(Record_t{id, LoadStringResource(id, sourceFile, line)})) {}

// The destructor and the moves are defaulted here because unique_ptr needs the complete Record_t
// to delete it, and the header only declares that type.
ResourceString_t::~ResourceString_t() = default;
ResourceString_t::ResourceString_t(ResourceString_t&&) noexcept = default;
ResourceString_t& ResourceString_t::operator=(ResourceString_t&&) noexcept = default;

const std::wstring& ResourceString_t::Get() const {
  // A moved-from object has no record, so reading it is a failed check.
  glo::Assert(m_record != nullptr, __FILE__, __LINE__);
  return m_record->text;
}

unsigned ResourceString_t::GetId() const {
  glo::Assert(m_record != nullptr, __FILE__, __LINE__);
  return m_record->id;
}

std::wstring ResourceString_t::FormatArgs(const std::vector<std::wstring>& args, const char* sourceFile,
                                          unsigned line) const {
  // Formatting works on a copy; the stored text keeps its placeholders and can be formatted again
  // with other arguments.
  std::wstring text = Get();
  glo::FormatString(text, args, sourceFile, line);
  return text;
}

std::wstring ResourceString_t::Format(const std::wstring& arg, const char* sourceFile, unsigned line) const {
  return FormatArgs({arg}, sourceFile, line);
}

}  // namespace win
