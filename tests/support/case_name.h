#pragma once
// Names for the cases of a table-driven suite. Each case carries its own `name`, which becomes
// the last part of the test's name, so that GoogleTest and CTest list every case as one short
// line instead of a dump of the case's bytes.

#include <string>

namespace qg::test {

struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace qg::test
