// The values of drop-file lines: dates, conference lists, quoting in messages, the result
// file's text.

#include "bridge/drop_text.h"

#include <gtest/gtest.h>

#include "bridge/drop_results.h"
#include "support/case_name.h"

namespace qg {
namespace {

// A date line and the YYMMDD text expected from it, nullopt where the line must be refused.
struct DateCase {
  const char* name;
  std::string line;
  std::optional<std::string> yymmdd;
};

class DropDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(DropDates, ReadAsYYMMDD) {
  EXPECT_EQ(drop::LineDate(GetParam().line), GetParam().yymmdd);
}

// Each refused line fails at a different point: MixedSeparators at the second mark, MonthBeyond12
// at the month range, FourDigitYear at the length of ten instead of eight. DayZero shows that a
// zero part is accepted only when all three are zero, as in NoneAsZeros.
INSTANTIATE_TEST_SUITE_P(Lines, DropDates,
                         ::testing::Values(DateCase{"Slashes", "01/14/93", "930114"},
                                           DateCase{"Dashes", "12-31-26", "261231"},
                                           DateCase{"Blanks", " 01/14/93 ", "930114"},
                                           DateCase{"NoneAsZeros", "00/00/00", "000000"},
                                           DateCase{"MixedSeparators", "01/14-93", std::nullopt},
                                           DateCase{"MonthBeyond12", "13/01/93", std::nullopt},
                                           DateCase{"DayZero", "01/00/93", std::nullopt},
                                           DateCase{"FourDigitYear", "01/14/1993", std::nullopt},
                                           DateCase{"Words", "Never", std::nullopt},
                                           DateCase{"Empty", "", std::nullopt}),
                         test::CaseName());

// 80 and 79 stand on the two sides of the window, so a pivot moved by one year breaks one of these
// lines.
TEST(IsoDates, TwoDigitYearsFallInAWindow) {
  EXPECT_EQ(drop::IsoDate("930114"), "1993-01-14");
  EXPECT_EQ(drop::IsoDate("800101"), "1980-01-01");
  EXPECT_EQ(drop::IsoDate("791231"), "2079-12-31");
  EXPECT_EQ(drop::IsoDate("270114"), "2027-01-14");
  EXPECT_EQ(drop::IsoDate("000000"), "");
}

TEST(Quoting, KeepsMacrosAndControlsOutOfMessages) {
  EXPECT_EQ(drop::Quoted("ten"), "\"ten\"");
  // The escape character, both '@' and both '$' turn into '?' one for one, so the text keeps its
  // length; "[2J" is harmless text once the escape is gone.
  EXPECT_EQ(drop::Quoted("@CLS@$5W$\x1b[2J"), "\"?CLS??5W??[2J\"");
  // The limit counts characters of the line, not the quotes or the dots: 30 come in, 20 stay.
  EXPECT_EQ(drop::Quoted(std::string(30, 'x')), "\"" + std::string(20, 'x') + "...\"");
}

TEST(ResultFile, OneKeyAndValueALine) {
  drop::DropResults r;
  r.securityBefore = 10;
  r.security = 30;
  r.expiryIso = "2027-01-14";
  r.timeLimit = 90;
  r.downloadK = 2048;
  r.conferences = {1, 3, 12};
  r.completed = true;
  // The whole text is compared, so the order of the keys and the final line end are fixed here
  // too.
  EXPECT_EQ(drop::ResultFileText(r),
            "SECURITY_BEFORE=10\nSECURITY=30\nEXPIRY=2027-01-14\nMINUTES=90\nDOWNLOAD_K=2048\n"
            "CONFERENCES=1,3,12\nCOMPLETED=yes\n");
  // A value that is empty keeps its key and the '=', so a script finds the same seven lines after
  // each call.
  r.expiryIso.clear();
  r.conferences.clear();
  r.completed = false;
  EXPECT_EQ(drop::ResultFileText(r),
            "SECURITY_BEFORE=10\nSECURITY=30\nEXPIRY=\nMINUTES=90\nDOWNLOAD_K=2048\n"
            "CONFERENCES=\nCOMPLETED=no\n");
}

}  // namespace
}  // namespace qg
