// vardentis-products: lists, adds and removes the installed map products.

#include <iostream>
#include <string>
#include <vector>

#include "ProductInstall.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return products::Run(args, std::cout, std::cerr);
}
