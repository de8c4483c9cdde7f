/*
 * Checks two rules by table: how the work file names are formed, and which character codes the
 * input filter lets through. The names test builds a user record from raw bytes and a fresh board
 * for each row, so no row depends on the one before it.
 */
#include "host/door_file_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/board_settings.h"
#include "host/input_filter.h"
#include "host/user_record.h"
#include "support/board_fixtures.h"
#include "util/saved.h"

namespace qg {
namespace {

TEST(FormDoorFileNames, ScratchMailResponseAndCaptureNames) {
  struct Case {
    std::uint8_t scratch;
    std::string ext;
    bool multiNode;
    std::string node, capFile;
    std::string scratchFile, captureFile;
  };
  // Scratch numbers 0 and 255 are the ends of its one-byte range. The 60-character CAPFILE without
  // a path comes back cut to 50.
  const std::vector<Case> cases = {
      {7, ".ZIP", false, "12", "", "7.ZIP", "DEBUG.OUT"},
      {12, ".ARC", true, "12", "", "12.ARC", "DEBUG12.OUT"},
      {0, ".ZIP", true, "3 ", "", "0.ZIP", "DEBUG3.OUT"},
      {255, ".LZH", true, "2", "C:\\PCB\\CAP.TXT", "255.LZH", "C:\\PCB\\CAP.TXT"},
      {1, ".ZIP", false, "", std::string(60, 'c'), "1.ZIP", std::string(50, 'c')},
      // A Linux path is kept whole: cut, it would name another file.
      {1, ".ZIP", false, "", "/var/log/" + std::string(60, 'c'), "1.ZIP",
       "/var/log/" + std::string(60, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scratchFile);
    test::UserFields u;
    u.scratchNumber = c.scratch;
    UserRecord user;
    std::string bytes = test::UserRecordBytes(u);
    // The fixture's bytes go straight into the record's image, so the scratch number is read back
    // through the record's own field layout.
    std::copy(bytes.begin(), bytes.end(), user.data());
    BoardSettings board;
    board.archiveExt = c.ext;
    board.multiNode = c.multiNode;
    savestr(board.nodeNumber, c.node);
    DoorFileNames names = FormDoorFileNames(user, board, c.capFile);
    EXPECT_EQ(names.scratchFile, c.scratchFile);
    EXPECT_EQ(names.mailFile, c.scratchFile);
    EXPECT_EQ(names.responseFile, "\\$DOOR.RES");
    EXPECT_EQ(names.captureFile, c.captureFile);
  }
}

TEST(FilterInputChar, TheCodesDiscardedAtTheEdgesOfEachRange) {
  struct Case {
    int code;
    bool passes;
  };
  // Rows sit on both sides of an edge: 127 passes and 128 does not, 168 does not and 169 does.
  const std::vector<Case> cases = {
      {0, false},   {7, false},   {8, true},   {9, true},    {10, false},  {12, false},
      {13, true},   {14, false},  {26, false}, {27, true},   {28, true},   {29, true},
      {30, false},  {31, true},   {32, true},  {65, true},   {126, true},  {127, true},
      {128, false}, {168, false}, {169, true}, {200, true},  {223, true},  {224, false},
      {246, false}, {247, true},  {250, true}, {251, false}, {255, false},
  };
  for (const Case& c : cases) {
    auto ch = static_cast<std::uint8_t>(c.code);
    // A discarded code comes back as 0, not as an error.
    EXPECT_EQ(FilterInputChar(ch, false), c.passes ? ch : 0) << c.code;
    EXPECT_EQ(FilterInputChar(ch, true), ch) << c.code << " with every character allowed";
  }
}

}  // namespace
}  // namespace qg
