/*
 * Reads environment variables through getenv with a bounded name and value; EnvIsOn adds the "="
 * that EnvValue then drops again.
 */
#include "util/env.h"

#include <cstdlib>

#include "util/strings.h"
#include "util/text.h"

namespace qg {
namespace {

constexpr std::size_t kMaxNameGiven = 20;
constexpr std::size_t kMaxValue = 128;

}  // namespace

std::string EnvValue(std::string_view nameWithEquals) {
  std::string name = Cut(nameWithEquals, kMaxNameGiven);
  // pop_back on an empty string is undefined, so this test must come first.
  if (name.empty()) return {};
  name.pop_back();  // the final "="
  if (name.empty()) return {};
  const char* value = std::getenv(name.c_str());
  return value ? Cut(value, kMaxValue) : std::string();
}

bool EnvIsOn(std::string_view name) {
  std::string withEquals(name);
  withEquals += '=';
  return UpperCased(EnvValue(withEquals)) == "ON";
}

}  // namespace qg
