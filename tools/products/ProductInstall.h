#pragma once
// vardentis-products: makes the program see map products the user owns. A
// product folder in the maker's format (its product file "*.prd" and the
// map images the file names) is checked whole and then registered in the
// machine store, where the product directory reads installed products; a
// failed check writes nothing.

#include <iosfwd>
#include <string>
#include <vector>

namespace products {

// The exit statuses of Run.
constexpr int kDone = 0;
constexpr int kRefused = 1;  // a damaged product, a store that cannot be written, ...
constexpr int kUsage = 2;

// The command's usage text, as --help prints it.
std::string Usage();

// Runs the command line (the arguments after the program's name) against
// the machine store of the environment (win::GetMachineRegistryPath).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace products
