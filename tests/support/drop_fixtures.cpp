/*
 * Makes drop-file contents for tests and takes such contents apart again. The PCBOARD.SYS image is
 * built by appending, because a long password shifts what follows it, while the USERS.SYS image is
 * a buffer of fixed size filled at offsets. The text forms are lists of lines whose meaning lies
 * in their position; JoinLines turns them into text, and SplitTextLines and LeAt read lines and
 * numbers back.
 */
#include "support/drop_fixtures.h"

#include "support/board_fixtures.h"

namespace qg::test {
namespace {

void PutByte(std::string& b, std::size_t offset, std::uint8_t v) {
  if (b.size() <= offset) b.resize(offset + 1, '\0');
  b[offset] = static_cast<char>(v);
}

// Low word first, and PutWord puts the low byte first: 100000 is 0x000186A0 and becomes A0 86 01
// 00.
void PutLong(std::string& b, std::size_t offset, std::uint32_t v) {
  PutWord(b, offset, static_cast<std::uint16_t>(v & 0xFFFF));
  PutWord(b, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

// A NUL-padded text, as the board writes its USERS.SYS texts.
void PutPadded(std::string& b, std::size_t offset, std::size_t width, const std::string& text) {
  // Unlike the other helpers this never grows b, which must already reach offset + width. A text
  // that fills the width gets no closing NUL.
  for (std::size_t i = 0; i < width; ++i) b[offset + i] = i < text.size() ? text[i] : '\0';
}

}  // namespace

// With a password of up to 12 characters the image is 144 bytes long; each further character adds
// one.
std::string SyncPcboardSysBytes(const SyncPcboardSys& s) {
  std::string b;
  b += "-1";  // display on
  b += " 0";  // printer
  b += " 0";  // page bell
  b += " 0";  // caller alarm
  b += ' ';   // sysop next
  b += " 0";  // error corrected
  b += s.graphics;
  b += 'A';  // node chat
  // Cut or padded to exactly 5, so that the two copies end at 23, where the user number is
  // written.
  std::string speed = s.connect;
  speed.resize(5, ' ');
  b += speed + speed;  // DTE speed, connect text
  PutWord(b, 23, s.userNumber);
  PutField(b, 25, 15, s.firstName);
  // The password field is 12 bytes, but the whole password is written and all that follows
  // moves on by its excess.
  std::string password = s.password;
  // Padded but never cut: a password of 15 characters makes b 55 bytes long, and the logon minute
  // then starts at 55 instead of 52.
  if (password.size() < 12) password.resize(12, ' ');
  b += password;
  // Built apart from b so that its offsets don't depend on the password's length. The numbers at
  // the right are places in the whole image when the password takes 12 bytes, that is 52 plus the
  // offset in rest.
  std::string rest;
  PutWord(rest, 0, s.logonMinute);                                            // 52
  // Minutes used are stored negated: 10 becomes 0xFFF6, stored as F6 FF.
  PutWord(rest, 2, static_cast<std::uint16_t>(-s.usedToday));                 // 54
  PutField(rest, 4, 5, s.logonTime);                                          // 56
  PutWord(rest, 9, static_cast<std::uint16_t>(s.timeAllowed));                // 61
  PutWord(rest, 11, 0);                                                       // 63 K allowed
  PutByte(rest, 13, s.conference);                                            // 65
  for (std::size_t i = 14; i < 24; ++i) PutByte(rest, i, 0);                  // 66 joined, scanned
  PutWord(rest, 24, 0);                                                       // 76 add time
  PutWord(rest, 26, 0);                                                       // 78 credit minutes
  PutField(rest, 28, 4, "");                                                  // 80 language
  PutField(rest, 32, 25, s.fullName);                                         // 84
  PutWord(rest, 57, static_cast<std::uint16_t>(s.minutesLeft));               // 109
  PutByte(rest, 59, s.node);                                                  // 111
  PutField(rest, 60, 9, "00:00 0 0");                                         // 112 event
  // Also brings rest to 73 bytes, so the texts appended next start at 125.
  PutLong(rest, 69, 0);                                                       // 121 message number
  rest += std::string("1  ") + (s.ansi ? "1" : "0") + "01-01-80";             // 125
  // The explicit length is needed: built from the bare literal, the string would stop at the first
  // NUL and be empty.
  rest += std::string("\0\0", 2) + "0" + "0" + "0" + std::string("\0\0", 2);  // 137
  return b + rest;
}

std::string SyncUsersSysBytes(const SyncUsersSys& u) {
  // A 40-byte header and one record of 218 bytes, sized in full beforehand because PutPadded
  // relies on it. Bytes not set below stay NUL.
  std::string b(40 + 218, '\0');
  PutWord(b, 0, 145);
  PutLong(b, 2, u.recordNumber);
  // The record size, which must agree with the 218 in the buffer's length.
  PutWord(b, 6, 218);
  PutWord(b, 8, 1);   // conference areas
  PutWord(b, 10, 7);  // bit-map fields
  PutWord(b, 12, 5);  // size of each
  const std::size_t r = 40;
  // The text fields are one byte wider than those in UserRecordBytes, 26 against 25 for the name,
  // which leaves room for a closing NUL.
  PutPadded(b, r + 0, 26, u.name);
  PutPadded(b, r + 26, 25, u.city);
  PutPadded(b, r + 51, 13, u.password);
  PutPadded(b, r + 64, 14, u.dataPhone);
  PutPadded(b, r + 78, 14, u.homePhone);
  PutWord(b, r + 92, u.lastOnDay);
  PutPadded(b, r + 94, 6, u.lastOnTime);
  PutByte(b, r + 100, 0);
  PutByte(b, r + 101, 'Z');
  PutWord(b, r + 105, static_cast<std::uint16_t>(u.security));
  PutWord(b, r + 107, u.timesOn);
  PutByte(b, r + 109, u.pageLength);
  PutWord(b, r + 110, 3);  // uploads
  PutWord(b, r + 112, 7);  // downloads
  PutLong(b, r + 114, 1234);
  PutPadded(b, r + 118, 31, u.comment1);
  PutPadded(b, r + 149, 31, u.comment2);
  PutWord(b, r + 180, 95);
  PutWord(b, r + 182, u.expiryDay);
  PutWord(b, r + 184, static_cast<std::uint16_t>(u.expiredSecurity));
  PutWord(b, r + 186, u.conference);
  PutLong(b, r + 188, 100000);
  PutLong(b, r + 192, 200000);
  // The same number as in the header at offset 2.
  PutLong(b, r + 197, u.recordNumber);
  PutLong(b, r + 210, 42);
  PutLong(b, r + 214, 17);
  return b;
}

// Adding or removing an entry shifts the meaning of all later ones. The values agree with the
// defaults of UserFields, such as security 10, 12 calls, 3 uploads and 7 downloads, and 3600
// seconds match the 60 minutes on the next line.
std::vector<std::string> DoorSysLines() {
  return {"COM1:",
          "38400",
          "8",
          "1",
          "38400",
          "Y",
          "Y",
          "Y",
          "Y",
          "John Doe",
          "Springfield, IL",
          "555-765-4321",
          "555-123-4567",
          "SECRET",
          "10",
          "12",
          "12/01/92",
          "3600",
          "60",
          "GR",
          "24",
          "N",
          "ABC",
          "0",
          "00/00/00",
          "5",
          "Z",
          "3",
          "7",
          "0",
          "1024",
          "12/02/92",
          "C:\\BBS\\FILES",
          "C:\\BBS\\FILES",
          "Sam Sysop",
          "Johnny",
          "00:00",
          "Y",
          "Y",
          "Y",
          "14",
          "0",
          "12/02/92",
          "10:00",
          "10:00",
          "9999",
          "0",
          "0",
          "0",
          "A fine caller",
          "0",
          "0"};
}

// The first two lines come from the test, so it can name the connection to use; the rest is fixed.
std::vector<std::string> Door32Lines(int commType, int handle) {
  return {std::to_string(commType),
          std::to_string(handle),
          "38400",
          "Synchronet 3.19",
          "5",
          "John Doe",
          "Johnny",
          "10",
          "60",
          "1",
          "3"};
}

// The end follows the last line too, and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& l : lines) text += l + end;
  return text;
}

// Undoes JoinLines for LF and CR LF alike. A closing line end adds no empty line, but blank lines
// inside are kept: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    // A last line without LF runs to the end of the text; at then passes the size and the loop
    // stops.
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = lf + 1;
  }
  return lines;
}

// Reads a number stored low byte first, for widths up to 4. An offset past the end throws, since
// at() checks it.
std::uint32_t LeAt(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t v = 0;
  // Runs from the highest byte down: for 58 02, v is 0x02 and then 0x0258, which is 600. The cast
  // to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher bits.
  for (std::size_t i = width; i-- > 0;)
    v = v << 8 | static_cast<unsigned char>(bytes.at(offset + i));
  return v;
}

}  // namespace qg::test
