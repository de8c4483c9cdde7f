/*
 * Runs the macro values end to end: the fixture fills a door info, a caller record, settings and
 * file names in memory, and the tests expand texts through a Display whose macro source is the
 * RecordMacros object. What is compared is therefore the shown form, after trimming and
 * formatting, and not the stored one. The macro source keeps references to the fixture's objects,
 * so a test can change a field after construction and the next expansion shows the change.
 */
#include "host/record_macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/board_settings.h"
#include "host/door_file_names.h"
#include "host/door_files.h"
#include "host/door_info.h"
#include "host/user_record.h"
#include "support/board_fixtures.h"
#include "support/display_rig.h"
#include "terminal/display.h"
#include "util/saved.h"

namespace qg {
namespace {

// 1 500 000 as an MBF double: 1500000 = 0.7152557 * 2^21, mantissa 0xB71B00 (the top bit is
// the sign, clear: 0x37), exponent 128 + 21.
const unsigned char kMbf1500000[8] = {0, 0, 0, 0, 0x00, 0x1B, 0x37, 149};
// 2048 = 0.5 * 2^12: mantissa 0x80 with the sign bit clear, exponent 128 + 12.
const unsigned char kMbf2048[8] = {0, 0, 0, 0, 0, 0, 0x00, 140};

class RecordMacrosTest : public ::testing::Test {
 protected:
  // Fills the sources with values chosen to show the formatting: 1234 needs a thousands comma, the
  // dates are stored as year, month and day, and the sysop's name ends in blanks that must not be
  // shown.
  void SetUp() override {
    test::CallerSys c;
    c.connectSpeed = "2400";
    c.dteSpeed = "9600";
    c.logonMinute = 600;  // 10:00; the clock says 10:45
    c.minutesLeft = 1234;
    c.timeLimit = 90;
    c.downloadLimitK = 2048;
    info_.FromFileBytes(test::PcboardSys(c));

    test::UserFields u;
    u.city = "SPRINGFIELD, IL";
    u.expirationDate = "921231";
    u.lastDateOn = "921201";
    u.lastTimeOn = "09:30";
    u.timesOn = 1234;
    u.uploads = 3;
    u.downloads = 7;
    u.scratchNumber = 7;
    u.pageLength = 23;
    std::string bytes = test::UserRecordBytes(u);
    // Each replacement puts eight bytes over eight, so the record keeps its length and the offsets
    // used below still hold.
    bytes.replace(115, 8, reinterpret_cast<const char*>(kMbf1500000), 8);  // today
    bytes.replace(208, 8, reinterpret_cast<const char*>(kMbf2048), 8);     // downloaded
    bytes.replace(216, 8, reinterpret_cast<const char*>(kMbf1500000), 8);  // uploaded
    bytes[393] = 5;                                                        // conferenceShown
    // Byte 193 starts the conference map with conferences 0 to 7, so 0x01 is conference 0 and 0x08
    // is conference 3. Byte 197 is the fifth byte, where the top bit is 4 * 8 + 7 = 39.
    bytes[193] = 0x01 | 0x08;              // registered in conferences 0 and 3
    bytes[197] = static_cast<char>(0x80);  // and 39
    std::copy(bytes.begin(), bytes.end(), user_.data());

    savestr(board_.sysopName, "Joe Sysop  ");
    savestr(board_.nodeNumber, "12");
    savestr(board_.boardName, "The Test Board");
    board_.comPort = 2;
    board_.eventTime = "23:30";
    board_.defaultColorCode = "0;1;7";
    values_.firstNameText = "JOHN";
    values_.fullNameText = "JOHN DOE";
    values_.currentSecurity = 20;
    // The names are formed only now because user_ and board_, which go into them, have just been
    // filled. macros_ was built earlier but refers to names_, so it sees this assignment.
    names_ = FormDoorFileNames(user_, board_, "");
    macros_.SetHomeDir("C:\\PCB");
    macros_.SetStartDir("C:\\DOORS\\QUIZ");
    // 10:45 is minute 645; less the logon minute 600 this gives the 45 expected of @TIMEUSED@.
    rig_.clock.Set({1992, 12, 2, 10, 45, 0, 0});
  }

  // Takes its text by value because ExpandMacros changes the string in place.
  std::string Expanded(std::string text) {
    display_.ExpandMacros(text);
    return text;
  }

  // The order matters: macros_ refers to the members above it and display_ refers to macros_.
  // Members are destroyed in reverse, so what is referred to outlives its user.
  DoorInfo info_;
  UserRecord user_;
  BoardSettings board_;
  CallerValues values_;
  DoorFileNames names_;
  testing::DisplayRig rig_;
  RecordMacros macros_{info_, user_, board_, values_, names_, rig_.clock};
  Display display_{rig_.output, rig_.params, macros_, rig_.clock};
};

// Where a value has both a $ form and an @ form, such as $C$ and @BPS@, both must show the same
// text.
TEST_F(RecordMacrosTest, EachInformationMacroShowsItsField) {
  struct Case {
    std::string macro, shown;
  };
  // Byte counts are shown in whole K with the fraction dropped: 1500000 / 1024 = 1464.8 becomes
  // 1,464k, and 2048 bytes become 2k.
  const std::vector<Case> cases = {
      {"$C$", "2400"},
      {"@BPS@", "2400"},
      {"$B$", "9600"},
      {"$N$", "2"},
      {"$R$", "\\$DOOR.RES"},
      {"$@$", "@C:\\PCB\\$DOOR.NAM"},
      {"$FIRST$", "JOHN"},
      {"@FIRST@", "JOHN"},
      {"$SCRATCH$", "7.ZIP"},
      {"$MAIL$", "7.ZIP"},
      {"$SYSOP$", "Joe Sysop"},
      {"$NAME$", "JOHN DOE"},
      {"@USER@", "JOHN DOE"},
      {"$CONF$", "5"},
      {"$TIME$", "1,234"},
      {"@TIMELEFT@", "1,234"},
      {"$NODE$", "12"},
      {"@BOARDNAME@", "The Test Board"},
      {"@BYTELIMIT@", "2,048k"},
      // (2048 + 0) K less the 1 500 000 bytes of today, in K: (2097152 - 1500000) / 1024.
      {"@BYTESLEFT@", "583k"},
      {"@CITY@", "SPRINGFIELD, IL"},
      {"@DATAPHONE@", "555-123-4567"},
      {"@HOMEPHONE@", "555-765-4321"},
      {"@DAYBYTES@", "1,464k"},
      {"@DLBYTES@", "2k"},
      {"@UPBYTES@", "1,464k"},
      {"@DLFILES@", "7"},
      {"@UPFILES@", "3"},
      {"@EXPDATE@", "12-31-92"},
      {"@LASTDATEON@", "12-01-92"},
      {"@LASTTIMEON@", "09:30"},
      {"@NUMTIMESON@", "1,234"},
      {"@SECURITY@", "20"},
      {"@TIMELIMIT@", "90"},
      {"@TIMEUSED@", "45"},
      {"@EVENT@", "23:30"},
      {"$PLAY$", "C:\\DOORS\\QUIZ"},
  };
  // The brackets reveal a stray blank on either side of the value and show that the text around a
  // macro is left alone.
  for (const Case& c : cases) EXPECT_EQ(Expanded("[" + c.macro + "]"), "[" + c.shown + "]");
}

// Covers two special results: a limit that is a word instead of a number, and settings without a
// value, whose macros stay in the text as they were written.
TEST_F(RecordMacrosTest, AnUnlimitedAllowanceAndSettingsNeverRead) {
  // At 32767 the bytes used today no longer count: the remaining allowance is also shown as
  // Unlimited, not as a difference.
  info_.Set(DoorInfo::kDownloadLimitK, 32767);
  EXPECT_EQ(Expanded("@BYTELIMIT@ @BYTESLEFT@"), "Unlimited Unlimited");
  board_.sysopName.reset();
  board_.nodeNumber.reset();
  board_.boardName.reset();
  EXPECT_EQ(Expanded("$SYSOP$ $NODE$ @BOARDNAME@"), "$SYSOP$ $NODE$ @BOARDNAME@");
}

// Tests the bit lookup directly through IsMember and then through the display language's
// membership macro.
TEST_F(RecordMacrosTest, MembershipIsTheRegisteredConferenceBit) {
  struct Case {
    int conference;
    bool member;
  };
  // 38 and 40 are the neighbours of the set bit 39, and 40 is also the first bit of the next byte,
  // so a shift by one would show. -1 and 1000 lie outside the map and must give false.
  for (Case c : {Case{0, true}, Case{1, false}, Case{3, true}, Case{38, false}, Case{39, true},
                 Case{40, false}, Case{-1, false}, Case{1000, false}}) {
    EXPECT_EQ(macros_.IsMember(c.conference), c.member) << c.conference;
  }
  EXPECT_EQ(macros_.HighestConference(), 0) << "only conference 0 is ever tested";
  // The answer takes three columns either way: NO is followed by a blank, so the x stays in the
  // same place.
  EXPECT_EQ(Expanded("$IFMEMBER-0$x"), "YESx");
  // Clears conferences 0 to 7 in the record itself; the macro source follows without being
  // rebuilt.
  user_.Bytes(UserRecord::kRegisteredConfs)[0] = 0;
  EXPECT_EQ(Expanded("$IFMEMBER-0$x"), "NO x");
}

TEST_F(RecordMacrosTest, TheDefaultColourAndThePageLength) {
  // With colour on, the stored code 0;1;7 comes out between the escape introducer and the final m.
  rig_.state.ansiColor = true;
  EXPECT_EQ(Expanded("$DEFAULT$"), "\x1b[0;1;7m");
  EXPECT_EQ(macros_.PageLength(), 23);
}

}  // namespace
}  // namespace qg
