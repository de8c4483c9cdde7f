// qgset: the sysop's builder of question sets and choice files.

#include <iostream>
#include <string>
#include <vector>

#include "qgset/commands.h"

int main(int argc, char** argv) {
  return qg::RunQgset(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
