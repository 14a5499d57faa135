#pragma once
// Whether this build runs under the address checker. Code that pools or
// counts memory itself steps aside there, so that the checker sees every
// allocation. gcc announces the checker with __SANITIZE_ADDRESS__; clang
// (before 16) only answers __has_feature, so both are asked.

#if defined(__SANITIZE_ADDRESS__)
#define GLO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLO_ADDRESS_SANITIZER 1
#endif
#endif

namespace glo {

#ifdef GLO_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace glo
