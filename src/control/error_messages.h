#pragma once
// The words for the door's error codes: a class ("DOS", "I/O", "CRITICAL", "FATAL",
// "UNKNOWN") and a message.

#include <string>
#include <string_view>

namespace qg {

// "DOS" for 1 to 99, "I/O" for 100 to 149, "CRITICAL" for 150 to 199, "FATAL" for 200 to
// 249, "UNKNOWN" for anything else.
std::string_view ErrorClass(int code);

// The message of the table, or the code in decimal when the table has none.
std::string ErrorMessage(int code);

// The class, ": " and the message: 2 gives "DOS: File not found".
std::string DescribeError(int code);

}  // namespace qg
