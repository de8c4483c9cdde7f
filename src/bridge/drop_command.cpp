/*
 * Recognises a drop call by its first parameter and swaps its two names for door start-up, which
 * takes the configuration file before the directory.
 */
#include "bridge/drop_command.h"

namespace qg::drop {

std::optional<DropCommand> ParseDropCommand(const std::vector<std::string>& params) {
  if (params.empty() || params.front() != kDropOption) return std::nullopt;
  DropCommand c;
  if (params.size() >= 3) {
    c.dir = params[1];
    c.configFile = params[2];
    c.complete = true;
  }
  // With only three parameters, a last "LOCAL" is the configuration file's name and not the
  // option.
  c.local = params.size() >= 4 && params.back() == "LOCAL";
  return c;
}

std::vector<std::string> StartParams(const DropCommand& c) {
  if (!c.complete) return {};
  std::vector<std::string> params{c.configFile, c.dir};
  if (c.local) params.emplace_back("LOCAL");
  return params;
}

}  // namespace qg::drop
