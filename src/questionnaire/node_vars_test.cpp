// The node's names in file names: each replaced by its environment variable, a missing one
// reported with its own code and left in the text.

#include "questionnaire/node_vars.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dosfile/door_flags.h"
#include "questionnaire/quiz_rig_test.h"
#include "support/case_name.h"

namespace qg {
namespace {

using quiztest::RecordingReporter;

struct Env {
  const char* name;
  const char* value;  // nullptr: unset
};

// One row of the table: env is applied first, then text is expanded, and both the result and the
// report codes are compared.
struct ExpandCase {
  const char* name;
  std::vector<Env> env;
  std::string text;
  std::string expected;
  std::vector<std::int16_t> codes;  // the reports made, in order
};

// GoogleTest finds this by argument-dependent lookup, so a failing row prints its name instead of
// the raw bytes of the struct.
void PrintTo(const ExpandCase& c, std::ostream* os) {
  *os << c.name;
}

class ExpandNodeVarsTable : public ::testing::TestWithParam<ExpandCase> {
 protected:
  void SetUp() override {
    // Values inherited from the shell would change the results, so a row starts with all three
    // variables unset.
    for (const char* v : {"PCBNODE", "PCBDRIVE", "PCBDIR"}) unsetenv(v);
  }
  // Clearing again keeps a row's values from leaking into later tests of the same process.
  void TearDown() override { SetUp(); }
};

TEST_P(ExpandNodeVarsTable, ReplacesOrReports) {
  const ExpandCase& c = GetParam();
  for (const Env& e : c.env) {
    // An empty string is really set, not unset, so EmptyDrive shows that a variable which is
    // present but empty counts as missing.
    if (e.value)
      setenv(e.name, e.value, 1);
    else
      unsetenv(e.name);
  }
  DoorFlags flags;
  RecordingReporter reporter(flags);
  EXPECT_EQ(ExpandNodeVars(c.text, reporter, flags), c.expected);
  // A size mismatch must stop the test here, because the loop below indexes reports by the
  // positions of codes.
  ASSERT_EQ(reporter.reports.size(), c.codes.size());
  for (std::size_t i = 0; i < c.codes.size(); ++i) {
    EXPECT_EQ(reporter.reports[i].code, c.codes[i]);
    EXPECT_EQ(reporter.reports[i].operation, '2');
  }
  // One missing name is enough to clear the flag: MissingDir still replaces its node number with
  // 2, yet expects false.
  EXPECT_EQ(flags.noFailure, c.codes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExpandNodeVarsTable,
    ::testing::Values(
        ExpandCase{
            "NodeNumber", {{"PCBNODE", "3"}}, "C:\\LOGS\\%PCBNODE%.LOG", "C:\\LOGS\\3.LOG", {}},
        ExpandCase{"AllThree",
                   {{"PCBNODE", "12"}, {"PCBDRIVE", "D:"}, {"PCBDIR", "\\PCB"}},
                   "%PCBDRIVE%%PCBDIR%\\N%PCBNODE%.ANS",
                   "D:\\PCB\\N12.ANS",
                   {}},
        ExpandCase{"EveryOccurrence", {{"PCBNODE", "7"}}, "%PCBNODE%-%PCBNODE%", "7-7", {}},
        ExpandCase{"MissingNode", {}, "X%PCBNODE%.LOG", "X%PCBNODE%.LOG", {105}},
        ExpandCase{"EmptyDrive", {{"PCBDRIVE", ""}}, "%PCBDRIVE%\\A", "%PCBDRIVE%\\A", {15}},
        ExpandCase{"MissingDir", {{"PCBNODE", "2"}}, "%PCBDIR%\\%PCBNODE%", "%PCBDIR%\\2", {3}},
        ExpandCase{"AbsentNameNeedsNoVariable", {}, "PLAIN.LOG", "PLAIN.LOG", {}},
        ExpandCase{"OtherNamesAndLonePercentStay",
                   {{"PCBNODE", "1"}},
                   "%FOO%50%%PCBNODE%",
                   "%FOO%50%1",
                   {}},
        ExpandCase{"NamesAreCaseSensitive", {}, "%pcbnode%", "%pcbnode%", {}}),
    test::CaseName());

// The report names the text being expanded, so the sysop sees which file name failed.
TEST(ExpandNodeVars, ReportNamesTheText) {
  // This test runs outside the fixture, so it has to clear the variable itself.
  unsetenv("PCBNODE");
  DoorFlags flags;
  RecordingReporter reporter(flags);
  ExpandNodeVars("C:\\LOGS\\%PCBNODE%.LOG", reporter, flags);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].file, "C:\\LOGS\\%PCBNODE%.LOG");
}

TEST(ExpandNodeVars, ResultIsAtMost255Characters) {
  setenv("PCBNODE", std::string(100, 'N').c_str(), 1);
  DoorFlags flags;
  RecordingReporter reporter(flags);
  // Four names at 100 characters each would make 400; the expected text keeps the first 255.
  const std::string text = "%PCBNODE%%PCBNODE%%PCBNODE%%PCBNODE%";
  EXPECT_EQ(ExpandNodeVars(text, reporter, flags), std::string(255, 'N'));
  unsetenv("PCBNODE");
}

}  // namespace
}  // namespace qg
