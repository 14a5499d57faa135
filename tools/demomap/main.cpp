// demomap: generates the demo map product from the GSHHG files of Debian's
// gmt-gshhg-low, or registers a generated product in a machine store.
//
//   demomap generate <output folder> [<package folder>]
//   demomap register <product folder> [<machine store file>]
//
// The machine store defaults to $KORVEX_MACHINE_ROOT/registry.sqlite (or
// /etc/korvex/registry.sqlite), as the program reads it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "DemoProduct.h"
#include "prodkit/ProdKit.h"

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  try {
    if (verb == "generate" && (argc == 3 || argc == 4)) {
      const std::string data = argc == 4 ? argv[3] : "/usr/share/gmt-gshhg";
      demomap::WriteDemo(demomap::BuildDemo(demomap::ReadDemoInput(data)), argv[2]);
      return 0;
    }
    if (verb == "register" && (argc == 3 || argc == 4)) {
      const char* root = std::getenv("KORVEX_MACHINE_ROOT");
      const std::filesystem::path store =
          argc == 4 ? std::filesystem::path(argv[3])
                    : std::filesystem::path(root != nullptr && *root != '\0' ? root : "/etc/korvex") / "registry.sqlite";
      const std::filesystem::path product = std::filesystem::absolute(std::filesystem::path(argv[2]) / "product.prd");
      if (!std::filesystem::exists(product)) {
        std::fprintf(stderr, "demomap: no product file at %s\n", product.c_str());
        return 1;
      }
      prodkit::RegisterProduct(store, demomap::kProductKey, demomap::kProductName, product);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demomap: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: demomap generate <output folder> [<package folder>]\n"
                       "       demomap register <product folder> [<machine store file>]\n");
  return 2;
}
