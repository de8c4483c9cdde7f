#pragma once
// The layouts of the drop files the door reads and writes on today's Linux boards, each in one
// table: a binary file as offsets, widths and kinds, a text file as line numbers and kinds,
// with what each field means. The readers and writers name these fields and nothing else; an
// offset or a line number appears nowhere but here.
//
// PCBOARD.SYS and USERS.SYS are the pair a board writes for its "PCBoard" drop-file type;
// DOOR.SYS is the 52-line text file nearly every board writes; DOOR32.SYS the 11-line file of
// doors on a socket; MODUSER.DAT the file the door leaves for a board that reads it back after
// a DOOR32.SYS call; QGRESULT.TXT the door's own result file, for any board's script.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/door_info.h"
#include "upgrade/users_sys.h"
#include "util/byte_fields.h"

namespace qg::drop {

// ---- binary files ----
//
// Fields are the typed fields of the board's byte images (util/byte_fields.h): offset and width,
// and by their type their kind.

using LongAt = NumberAt<std::uint32_t>;

// PCBOARD.SYS as a board writes it for a door: PCBoard's layout for bytes 0 to 124, whose
// fields are those of the door's own image of the file (host/door_info.h), text and NULs after
// that.
namespace pcboard_sys {
inline constexpr std::size_t kShortestSize = 128;  // PCBoard's first part
inline constexpr std::size_t kSize = DoorInfo::kHeadSize;
inline constexpr TextAt kSwitchTexts{0, 23};  // switches, graphics, node chat, DTE and connect
// The password is written whole when it is longer than its field, every later field then
// standing that many bytes further on; at most this much longer.
inline constexpr std::size_t kLongestPasswordOverflow = 28;
}  // namespace pcboard_sys

// USERS.SYS as a board writes it: a 40-byte header and one fixed record, whose fields are those
// of the door's USERS.SYS (upgrade/users_sys.h), offsets within the record. A board may announce
// conference areas and bit fields in the header without writing them.
namespace users_sys {
// The record must hold every field the door reads or the board reads back.
inline constexpr std::size_t kShortestRecord = FieldEnd(UsersSys::kConference);
// What the board reads back, at file offsets, when the updated flag is 1 (taken when below the
// sysop's level).
inline constexpr SignedWordAt kSecurityInFile{UsersSys::kHeaderSize +
                                              UsersSys::kSecurityLevel.offset};              // 145
inline constexpr WordAt kExpiryInFile{UsersSys::kHeaderSize + UsersSys::kExpiryDay.offset};  // 222
}  // namespace users_sys

// A field of a file's bytes; bytes beyond the file read as NUL.
template <class Field>
typename Field::Value ReadField(std::string_view image, const Field& field) {
  std::string padded(image.substr(0, FieldEnd(field)));
  padded.resize(FieldEnd(field), '\0');
  return field.Get(reinterpret_cast<const std::uint8_t*>(padded.data()));
}
// A text field without what a NUL ends and without trailing blanks.
std::string ReadText(std::string_view image, const TextAt& field);
// Writes a field where the file's bytes hold it.
template <class Field>
void WriteField(std::string& image, const Field& field, typename Field::Input value) {
  if (image.size() >= FieldEnd(field))
    field.Put(reinterpret_cast<std::uint8_t*>(image.data()), value);
}

// ---- text files ----

enum class LineKind {
  kText,
  kNumber,       // decimal digits, blanks around them allowed
  kDate,         // MM/DD/YY or MM-DD-YY
  kTime,         // HH:MM
  kPort,         // COM0: for a local call, COM1: ...
  kGraphics,     // GR ANSI, NG plain, 7E 7-bit
  kYesNo,        // Y or N
  kConferences,  // a list of conference numbers ("1,2,3"), or letters
  kCommType,     // 0 local, 1 serial, 2 telnet
  kHandle,       // the caller's descriptor
  kEmulation,    // 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 full graphics
  kHex,          // hexadecimal digits
  kSigned,       // a number with an optional sign
  kLetters,      // flag letters to add or remove
};

struct LineField {
  int line;  // from 1
  LineKind kind;
  std::string_view meaning;
};

namespace door_sys {
inline constexpr std::size_t kLines = 52;
inline constexpr LineField kPort{1, LineKind::kPort, "port"};
inline constexpr LineField kSpeed{2, LineKind::kNumber, "speed"};
inline constexpr LineField kNode{4, LineKind::kNumber, "node number"};
inline constexpr LineField kFullName{10, LineKind::kText, "full name"};
inline constexpr LineField kCity{11, LineKind::kText, "city"};
inline constexpr LineField kHomePhone{12, LineKind::kText, "home phone"};
inline constexpr LineField kDataPhone{13, LineKind::kText, "data phone"};
inline constexpr LineField kPassword{14, LineKind::kText, "password (never read)"};
inline constexpr LineField kSecurity{15, LineKind::kNumber, "security level"};
inline constexpr LineField kTimesOn{16, LineKind::kNumber, "times on"};
inline constexpr LineField kLastCall{17, LineKind::kDate, "last call"};
inline constexpr LineField kSecondsLeft{18, LineKind::kNumber, "seconds left"};
inline constexpr LineField kMinutesLeft{19, LineKind::kNumber, "minutes left"};
inline constexpr LineField kGraphics{20, LineKind::kGraphics, "graphics"};
inline constexpr LineField kPageLength{21, LineKind::kNumber, "page length"};
inline constexpr LineField kExpert{22, LineKind::kYesNo, "expert mode"};
inline constexpr LineField kConferences{23, LineKind::kConferences, "conferences registered"};
inline constexpr LineField kConference{24, LineKind::kNumber, "conference"};
inline constexpr LineField kExpiry{25, LineKind::kDate, "expiry date"};
inline constexpr LineField kRecordNumber{26, LineKind::kNumber, "user record number"};
inline constexpr LineField kUploads{28, LineKind::kNumber, "uploads"};
inline constexpr LineField kDownloads{29, LineKind::kNumber, "downloads"};
inline constexpr LineField kKToday{30, LineKind::kNumber, "K downloaded today"};
inline constexpr LineField kKLimit{31, LineKind::kNumber, "K limit today"};
inline constexpr LineField kSysopName{35, LineKind::kText, "sysop name"};
inline constexpr LineField kAlias{36, LineKind::kText, "alias"};
inline constexpr LineField kCredits{42, LineKind::kNumber, "time credits in minutes"};
inline constexpr LineField kCallTime{44, LineKind::kTime, "time of this call"};
inline constexpr LineField kComment{50, LineKind::kText, "user comment"};
// A shorter file cannot say who the caller is and how long the call may last.
inline constexpr std::size_t kShortestFile = kMinutesLeft.line;
}  // namespace door_sys

namespace door32_sys {
inline constexpr std::size_t kLines = 11;
inline constexpr LineField kCommType{1, LineKind::kCommType, "comm type"};
inline constexpr LineField kHandle{2, LineKind::kHandle, "comm or socket handle"};
inline constexpr LineField kSpeed{3, LineKind::kNumber, "speed"};
inline constexpr LineField kBoard{4, LineKind::kText, "board software and version"};
inline constexpr LineField kRecordNumber{5, LineKind::kNumber, "user record number"};
inline constexpr LineField kRealName{6, LineKind::kText, "real name"};
inline constexpr LineField kAlias{7, LineKind::kText, "alias"};
inline constexpr LineField kSecurity{8, LineKind::kNumber, "security level"};
inline constexpr LineField kMinutesLeft{9, LineKind::kNumber, "minutes left"};
inline constexpr LineField kEmulation{10, LineKind::kEmulation, "emulation"};
inline constexpr LineField kNode{11, LineKind::kNumber, "node number"};
inline constexpr std::size_t kShortestFile = kMinutesLeft.line;
inline constexpr int kLocal = 0;
inline constexpr int kSerial = 1;
inline constexpr int kTelnet = 2;
}  // namespace door32_sys

// Lines the board reads back and then deletes; an empty line leaves its value as it is.
namespace moduser_dat {
inline constexpr std::size_t kLines = 17;
inline constexpr LineField kCredits{1, LineKind::kSigned, "credit adjustment"};
inline constexpr LineField kSecurity{2, LineKind::kNumber, "security level"};
inline constexpr LineField kUnused{3, LineKind::kText, "unused"};
inline constexpr LineField kFlags1{4, LineKind::kLetters, "flag set 1 to add"};
inline constexpr LineField kFlags2{5, LineKind::kLetters, "flag set 2 to add"};
inline constexpr LineField kExemptions{6, LineKind::kLetters, "exemptions to add"};
inline constexpr LineField kRestrictions{7, LineKind::kLetters, "restrictions to add"};
inline constexpr LineField kExpiry{8, LineKind::kHex, "expiration as Unix time"};
inline constexpr LineField kMinutes{9, LineKind::kNumber, "minutes to add"};
inline constexpr LineField kFlags3{10, LineKind::kLetters, "flag set 3 to add"};
inline constexpr LineField kFlags4{11, LineKind::kLetters, "flag set 4 to add"};
inline constexpr LineField kRemovals{12, LineKind::kLetters, "lines 12 to 17: letters to remove"};
}  // namespace moduser_dat

// The door's result file: one KEY=value a line.
namespace result_file {
struct Key {
  std::string_view name;
  std::string_view meaning;
};
inline constexpr Key kSecurityBefore{"SECURITY_BEFORE", "security level the board passed"};
inline constexpr Key kSecurity{"SECURITY", "security level after the door"};
inline constexpr Key kExpiry{"EXPIRY", "expiry date YYYY-MM-DD, empty for none"};
inline constexpr Key kMinutes{"MINUTES", "time limit today in minutes"};
inline constexpr Key kDownloadK{"DOWNLOAD_K", "download allowance today in K"};
inline constexpr Key kConferences{"CONFERENCES", "registered conferences, comma separated"};
inline constexpr Key kCompleted{"COMPLETED", "yes when the caller finished the questionnaire"};
}  // namespace result_file

// ---- reading the lines ----

// The lines of a text file, without their ends (CR LF or LF).
struct TextLines {
  std::vector<std::string> lines;
  std::vector<std::string> ends;  // each line's own end as it came ("\r\n", "\n" or "")
  bool endMark = false;           // the file ended in a Ctrl-Z
  // The line of a field; empty when the file ends before it.
  const std::string& Line(const LineField& field) const;
  bool Has(const LineField& field) const {
    return static_cast<std::size_t>(field.line) <= lines.size();
  }
  // The file again, each line with its own end.
  std::string Joined() const;
};
// Splits a text file; a final Ctrl-Z (the old end-of-file mark) is not a line, but is kept.
TextLines SplitLines(std::string_view text);

}  // namespace qg::drop
