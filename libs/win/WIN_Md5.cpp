/*
 * Hashes a file through OpenSSL's EVP interface, one block at a time, so memory use does not grow
 * with the file. Each block is hashed first, then reported to the progress object, then followed
 * by the cancellation question. Hex text is made only after the read loop has ended normally.
 */
#include "win/WIN_Md5.h"

#include <memory>
#include <openssl/evp.h>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"

namespace win {

namespace {

constexpr std::uint32_t kBlockSize = 32768;

// Lets the unique_ptr free the context on every way out, the throws included.
struct ContextDeleter_t {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::wstring CreateMD5Sum(const std::wstring& fileName, BytesProcessedIntf_t& progress,
                          const std::function<bool()>& cancelRequested) {
  std::unique_ptr<EVP_MD_CTX, ContextDeleter_t> ctx(EVP_MD_CTX_new());
  if (!ctx) throw Error_t("WIN_CreateMD5Sum", 55, kErrorNotEnoughMemory);
  if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw Error_t("WIN_CreateMD5Sum", 65, kErrorGenFailure);

  File_t file(fileName, kGenericRead, kOpenExisting, 0, kFileShareRead | kFileShareWrite);
  std::vector<std::uint8_t> block(kBlockSize);
  for (;;) {
    const std::uint32_t n = file.Read(block.data(), kBlockSize);
    // Zero bytes mean the end; an empty file still gets a digest.
    if (n == 0) break;
    if (EVP_DigestUpdate(ctx.get(), block.data(), n) != 1) throw Error_t("WIN_CreateMD5Sum", 80, kErrorGenFailure);
    progress.BytesProcessed(n);
    if (cancelRequested && cancelRequested()) throw glo::Terminate_t("WIN_CreateMD5Sum", 88);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) throw Error_t("WIN_CreateMD5Sum", 105, kErrorGenFailure);

  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring text;
  for (unsigned i = 0; i < length; ++i) {
    // High half first, with leading zeros kept: byte 0x0A becomes "0a".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0xF];
  }
  return text;
}

std::wstring CreateMD5Sum(const std::wstring& fileName) {
  BytesProcessedIntf_t nothing;
  return CreateMD5Sum(fileName, nothing, {});
}

}  // namespace win
