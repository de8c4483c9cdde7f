// USERS.SYS read and written back: the five sections at their offsets, every byte the door
// does not change kept, files the door cannot hold refused.

#include "upgrade/users_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/file_layer.h"
#include "upgrade/upgrade_fixtures_test.h"
#include "util/clock.h"

namespace qg {
namespace {

using namespace upgradetest;

struct UsersSysTest : ::testing::Test {
  std::int16_t Read(const std::string& bytes) {
    WriteFile(dir.File("USERS.SYS"), bytes);
    return sys.ReadUsersSys(files, "USERS.SYS");
  }
  std::string WrittenBack() {
    EXPECT_EQ(sys.WriteUsersSys(files, "BACK.SYS"), 0);
    return ReadFile(dir.File("BACK.SYS"));
  }

  ScratchWorkDir dir{"upgrade"};
  ManualClock clock;
  FileLayer files{clock};
  UsersSys sys;
  UsersSysFile file;
};

TEST_F(UsersSysTest, FieldsReadAtTheirOffsetsAndAnUnchangedFileWrittenBackByteForByte) {
  file.security = 35;
  file.expiredSecurity = 12;
  file.expiryDay = 33969;
  file.download188 = -70000;
  file.extra192 = 123456;
  file.extra208 = 65000;
  ASSERT_EQ(Read(file.Bytes()), 0);
  EXPECT_TRUE(sys.loaded());
  EXPECT_EQ(sys.Get(UsersSys::kSecurityLevel), 35);
  EXPECT_EQ(sys.Get(UsersSys::kExpiredSecurityLevel), 12);
  EXPECT_EQ(sys.Get(UsersSys::kExpiryDay), 33969);
  EXPECT_EQ(sys.Get(UsersSys::kDownloadField), -70000);
  EXPECT_EQ(sys.Get(UsersSys::kExtraDownloadField), 123456);
  EXPECT_EQ(sys.Get(UsersSys::kExtraDownloadWord), 65000);
  EXPECT_EQ(sys.Get(UsersSys::kComment1), "FIRST COMMENT                  ");
  EXPECT_EQ(sys.Get(UsersSys::kComment2), "SECOND COMMENT                 ");
  EXPECT_EQ(WrittenBack(), file.Bytes());
}

// Every section's size comes from the header: small and large sections, a short record, no
// trailing block.
TEST_F(UsersSysTest, SectionSizesOfTheHeaderAreKept) {
  struct Layout {
    std::uint16_t record, conferences, fields, fieldSize, first, second;
  };
  for (const Layout& l : std::vector<Layout>{{218, 20, 3, 3, 5, 7},
                                             {120, 0, 0, 0, 0, 0},
                                             {218, 2000, 5, 250, 400, 1},
                                             {0, 1, 1, 1, 0, 9}}) {
    UsersSysFile f;
    f.recordSize = l.record;
    f.conferences = l.conferences;
    f.bitFields = l.fields;
    f.bitFieldSize = l.fieldSize;
    f.trailingFirst = l.first;
    f.trailingSecond = l.second;
    ASSERT_EQ(Read(f.Bytes()), 0) << "record " << l.record;
    EXPECT_EQ(WrittenBack(), f.Bytes()) << "record " << l.record;
  }
}

TEST_F(UsersSysTest, ChangedFieldsAndBitsAreTheOnlyBytesThatChange) {
  ASSERT_EQ(Read(file.Bytes()), 0);
  sys.Set(UsersSys::kSecurityLevel, -2);
  sys.Set(UsersSys::kExpiryDay, 0x1234);
  sys.Set(UsersSys::kExtraDownloadField, -1);
  sys.Set(UsersSys::kComment2, "Via QuizGate 3.12 on  12-01-92 ");
  sys.SetUsersSysBit(1, 0, true);
  sys.SetUsersSysBit(1, 13, true);
  sys.SetUsersSysBit(2, 9, true);
  sys.header().Set(UsersSys::Header::kUpdatedFlag, 1);

  std::string expected = file.Bytes();
  expected[39] = 1;
  const std::size_t r = file.RecordAt();
  PutLe(expected, r + 105, 0xFFFE, 2);
  PutLe(expected, r + 182, 0x1234, 2);
  PutLe(expected, r + 192, 0xFFFFFFFF, 4);
  expected.replace(r + 149, 31, "Via QuizGate 3.12 on  12-01-92 ");
  const std::size_t b = file.BitFieldsAt();
  expected[b + 0] = 0x01;      // field 1, bit 0
  expected[b + 1] = 0x20;      // field 1, bit 13: byte 1, value 2^5
  expected[b + 3 + 1] = 0x02;  // field 2 (from byte 3), bit 9: byte 1, value 2^1
  EXPECT_EQ(WrittenBack(), expected);
}

TEST_F(UsersSysTest, BitsAtOrBeyondTheConferenceCountOrOutsideTheFieldsChangeNothing) {
  file.conferences = 20;  // bits 0 to 19; each field holds 24 bits
  file.bitFieldBytes = std::string("\x00\x00\x0F\xFF\xFF\xFF\x00\x00\x00", 9);
  ASSERT_EQ(Read(file.Bytes()), 0);
  for (std::size_t bit : {20u, 21u, 23u, 24u, 1000u}) sys.SetUsersSysBit(1, bit, true);
  sys.SetUsersSysBit(0, 1, true);  // there is no field 0
  sys.SetUsersSysBit(4, 1, true);  // nor a fourth field
  EXPECT_EQ(WrittenBack(), file.Bytes());

  sys.SetUsersSysBit(1, 19, true);  // the last conference
  sys.SetUsersSysBit(2, 0, false);  // cleared
  std::string expected = file.Bytes();
  expected[file.BitFieldsAt() + 2] = 0x0F | 0x08;
  expected[file.BitFieldsAt() + 3] = static_cast<char>(0xFE);
  EXPECT_EQ(WrittenBack(), expected);
  EXPECT_TRUE(sys.UsersSysBit(1, 19));
  EXPECT_FALSE(sys.UsersSysBit(2, 0));
  EXPECT_TRUE(sys.UsersSysBit(2, 1));
}

TEST_F(UsersSysTest, AFixedRecordBeyond218BytesIsRefused) {
  file.recordSize = 218;
  EXPECT_EQ(Read(file.Bytes()), 0);
  file.recordSize = 219;
  EXPECT_EQ(Read(file.Bytes()), UsersSys::kRecordTooLarge);
  EXPECT_FALSE(sys.loaded());
}

// A file that ends inside any of its sections is refused, however much of it is there.
TEST_F(UsersSysTest, AFileCutShortInAnySectionIsRefused) {
  const std::string whole = file.Bytes();
  struct Cut {
    std::size_t length;
    const char* where;
  };
  const std::vector<Cut> cuts{
      {0, "empty"},
      {39, "in the header"},
      {file.ConferencesAt() - 1, "in the record"},
      {file.BitFieldsAt() - 1, "in the conference table"},
      {file.TrailingAt() - 1, "in the bit fields"},
      {whole.size() - 1, "in the trailing block"},
  };
  for (const Cut& c : cuts) {
    EXPECT_EQ(Read(whole.substr(0, c.length)), UsersSys::kShortFile) << c.where;
    EXPECT_FALSE(sys.loaded()) << c.where;
  }
  // Sections announced far beyond the file are refused before anything is taken for them.
  std::string huge = whole;
  PutLe(huge, 8, 65535, 2);
  PutLe(huge, 10, 65535, 2);
  PutLe(huge, 12, 65535, 2);
  EXPECT_EQ(Read(huge), UsersSys::kShortFile);
}

// A board other than PCBoard may end the file where a section begins: the sections from there
// on are absent and stay absent when written back; a file that ends inside a section is still
// refused, and bytes after the announced sections stay where they were.
TEST_F(UsersSysTest, AHostFileMayEndWhereASectionBegins) {
  const std::string whole = file.Bytes();
  struct Ending {
    std::size_t length;
    std::int16_t code;
    const char* where;
  };
  const std::vector<Ending> endings{
      {file.ConferencesAt(), 0, "after the record"},
      {file.BitFieldsAt(), 0, "after the conference table"},
      {file.TrailingAt(), 0, "after the bit fields"},
      {whole.size(), 0, "whole"},
      {file.ConferencesAt() + 3, UsersSys::kShortFile, "inside the conference table"},
      {file.BitFieldsAt() + 1, UsersSys::kShortFile, "inside the bit fields"},
      {file.ConferencesAt() - 1, UsersSys::kShortFile, "inside the record"},
      {39, UsersSys::kShortFile, "inside the header"},
  };
  for (const Ending& e : endings) {
    const std::string bytes = whole.substr(0, e.length);
    ASSERT_EQ(sys.TakeHostFile(bytes), e.code) << e.where;
    EXPECT_EQ(sys.loaded(), e.code == 0) << e.where;
    if (e.code == 0) {
      EXPECT_EQ(sys.FileBytes(), bytes) << e.where;
    }
  }
  ASSERT_EQ(sys.TakeHostFile(whole + "extra"), 0);
  EXPECT_EQ(sys.FileBytes(), whole + "extra");
  file.recordSize = 219;
  EXPECT_EQ(sys.TakeHostFile(file.Bytes()), UsersSys::kRecordTooLarge);
}

// Without its bit fields the file has no conference to record.
TEST_F(UsersSysTest, AHostFileWithoutBitFieldsTakesNoConferenceBit) {
  const std::string record = file.Bytes().substr(0, file.ConferencesAt());
  ASSERT_EQ(sys.TakeHostFile(record), 0);
  sys.SetUsersSysBit(1, 0, true);
  sys.SetUsersSysBit(1, 3, true);
  EXPECT_FALSE(sys.UsersSysBit(1, 3));
  EXPECT_EQ(sys.FileBytes(), record);
}

TEST_F(UsersSysTest, AMissingFileGivesFileNotFound) {
  EXPECT_EQ(sys.ReadUsersSys(files, "USERS.SYS"), 2);
  EXPECT_FALSE(sys.loaded());
}

TEST_F(UsersSysTest, AFailedWriteIsAnErrorCodeAndLeavesTheOldFile) {
  ASSERT_EQ(Read(file.Bytes()), 0);
  EXPECT_EQ(sys.WriteUsersSys(files, "NODIR\\USERS.SYS"), 3);
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  sys.Set(UsersSys::kSecurityLevel, 99);
  const std::int16_t code = sys.WriteUsersSys(files, "USERS.SYS");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (::geteuid() != 0) {  // root writes into any directory
    EXPECT_NE(code, 0);
    EXPECT_EQ(ReadFile(dir.File("USERS.SYS")), file.Bytes());
  }
}

}  // namespace
}  // namespace qg
