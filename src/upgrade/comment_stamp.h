#pragma once
// The mark the door leaves in a comment field of the caller's record at start-up, so that the
// sysop sees that the caller ran it: "Via QuizGate 3.12 on  " and today's date as MM-DD-YY
// (30 characters; 31 in USERS.SYS, with a final blank).

#include <string>
#include <string_view>

namespace qg {

class Clock;
class UserRecord;
class UsersSys;

inline constexpr std::string_view kStampLead = "Via QuizGate 3.12 on  ";

// Which comment receives the stamp, by the configuration's comment-field line: "1" the first,
// "2" or "Y" the second, 0 for none.
int StampedCommentField(std::string_view commentFieldLine);

// The 30-character stamp of today.
std::string CommentStamp(const Clock& clock);

// The stamp into comment1 or comment2 of the caller's record, as the line chooses.
void StampComment(UserRecord& user, std::string_view commentFieldLine, const Clock& clock);
// The 31-character stamp into the first or second comment of the USERS.SYS record.
void StampUsersSysComment(UsersSys& usersSys, std::string_view commentFieldLine,
                          const Clock& clock);

}  // namespace qg
