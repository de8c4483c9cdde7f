#pragma once
// Advisory locks among door processes: open-file-description fcntl locks, which are not lost
// when another descriptor of the same file closes.

#include <cstdint>

namespace qg {

// Takes a write lock over the whole file (exclusive) or a read lock, waiting up to waitMs
// milliseconds for other holders: the wait blocks in fcntl and is cut by a timer whose signal
// (SIGRTMIN + 4) is handled only for the length of the wait. 0, or the errno (EAGAIN when the
// wait ran out; ENOLCK or EOPNOTSUPP where the file system has no locks).
int LockWholeFile(int fd, bool exclusive, int waitMs);
void UnlockWholeFile(int fd);

// Another open file holds a write lock over the whole file.
bool HeldExclusivelyByAnother(int fd);
// Another open file holds a write lock over some of the count bytes from start.
bool RegionLockedByAnother(int fd, std::int64_t start, std::int64_t count);

}  // namespace qg
