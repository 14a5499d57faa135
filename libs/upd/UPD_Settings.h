#pragma once
// The two machine-wide settings of the update client: the path on the
// update server and the name of the server program that answers update
// requests. Both are only read, afresh for every check.

#include <string>

namespace win {
class RegKey_t;
}

namespace upd {

// "UpdateUrlPath" of the maker's machine-wide key when it holds a text, else
// "support/".
std::wstring GetUpdateUrlPath();
// "UpdatePCUpdateServletName" of the same key, else "PCSoftwareUpdate.jsp".
std::wstring GetUpdateServletName();
// The two joined as they stand, with no separator added.
std::wstring GetUpdateObjectPath();

// The same read from a given key (the maker's machine-wide key, or none).
std::wstring ReadUpdateUrlPath(const win::RegKey_t* companyKey);
std::wstring ReadUpdateServletName(const win::RegKey_t* companyKey);

}  // namespace upd
