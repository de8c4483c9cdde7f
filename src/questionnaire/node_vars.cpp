/*
 * Expands a fixed table of names one after another, each pass working on the result of the one
 * before, so a value that itself contains a later name is expanded in turn.
 */
#include "questionnaire/node_vars.h"

#include <array>
#include <cstdint>

#include "dosfile/door_flags.h"
#include "dosfile/error_reporter.h"
#include "util/env.h"
#include "util/strings.h"
#include "util/text.h"

namespace qg {
namespace {

struct NodeVar {
  std::string_view name;
  std::string_view variable;  // with its final "=", as EnvValue takes it
  std::int16_t missingCode;
};

constexpr std::array<NodeVar, 3> kNodeVars{{
    {"%PCBNODE%", "PCBNODE=", 105},
    {"%PCBDRIVE%", "PCBDRIVE=", 15},
    {"%PCBDIR%", "PCBDIR=", 3},
}};

}  // namespace

std::string ExpandNodeVars(std::string_view text, ErrorReporter& reporter, DoorFlags& flags) {
  std::string result = Cut(text, kMaxText);
  for (const NodeVar& v : kNodeVars) {
    if (!Contains(result, v.name)) continue;
    const std::string value = EnvValue(v.variable);
    if (value.empty()) {
      // Names earlier in the table are already replaced in the text passed to the report.
      flags.noFailure = reporter.Report(v.missingCode, result, ErrorReporter::kWriting);
      continue;
    }
    ReplaceAll(result, v.name, value);
  }
  return result;
}

}  // namespace qg
