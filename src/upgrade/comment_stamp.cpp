/*
 * Writes a dated mark into one of two comment fields, for two kinds of record. Both writers ask
 * StampedCommentField first and leave the record untouched when it gives 0.
 */
#include "upgrade/comment_stamp.h"

#include "host/user_record.h"
#include "upgrade/users_sys.h"
#include "util/dates.h"

namespace qg {

int StampedCommentField(std::string_view line) {
  // The match is exact, case and blanks included, so "y" or "1 " chooses no field.
  if (line == "1") return 1;
  if (line == "2" || line == "Y") return 2;
  return 0;
}

std::string CommentStamp(const Clock& clock) {
  return std::string(kStampLead) + DateText(clock);
}

void StampComment(UserRecord& user, std::string_view commentFieldLine, const Clock& clock) {
  const int field = StampedCommentField(commentFieldLine);
  if (field == 0) return;
  user.Set(field == 1 ? UserRecord::kComment1 : UserRecord::kComment2, CommentStamp(clock));
}

void StampUsersSysComment(UsersSys& usersSys, std::string_view commentFieldLine,
                          const Clock& clock) {
  const int field = StampedCommentField(commentFieldLine);
  if (field == 0) return;
  // The added blank fills the 31st character of the wider USERS.SYS field.
  usersSys.Set(field == 1 ? UsersSys::kComment1 : UsersSys::kComment2, CommentStamp(clock) + " ");
}

}  // namespace qg
