#pragma once
// Run-time errors of our own code and how an uncaught exception becomes the door's
// "Runtime error: " report.
//
// The error number is the nearest one of the door's run-time numbering:
//   203  memory exhausted (std::bad_alloc and its kin)
//   201  a failed range check (RangeError, std::out_of_range, std::length_error)
//   100  a failed read (IoError while reading; any std::system_error, std::ios_base::failure
//        included, whose error is not one of a write)
//   101  a failed write (IoError while writing; std::system_error with ENOSPC, EFBIG, EDQUOT,
//        EROFS or EPIPE)
//   204  a bad pointer operation (bad_cast, bad_typeid, bad_optional_access,
//        bad_variant_access, bad_function_call, bad_weak_ptr)
//   217  anything else: an exception nobody handled
//
// The address "PC=SSSS:OOOO" is the 32-bit FNV-1a hash of the failure's site, its high half
// the segment and its low half the offset. The site of a RangeError is the source file's base
// name, ":" and the line of the check; the site of any other exception is its type's mangled
// name. The same failure therefore always shows the same address, and two range checks at
// different places show different ones.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qg {

// A failed run-time check of our own code.
class RangeError : public std::out_of_range {
 public:
  // The place of the check defaults to the caller's source line.
  explicit RangeError(const char* file = __builtin_FILE(), int line = __builtin_LINE());
  // "FILE.cpp:LINE" of the check.
  const std::string& site() const { return site_; }

 private:
  std::string site_;
};

// Throws a RangeError unless ok.
inline void RangeCheck(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (!ok) throw RangeError(file, line);
}

// A read or write that failed where no report of the file layer can take it.
class IoError : public std::runtime_error {
 public:
  IoError(std::string_view what, bool writing)
      : std::runtime_error(std::string(what)), writing_(writing) {}
  bool writing() const { return writing_; }

 private:
  bool writing_;
};

inline constexpr int kRuntimeRead = 100;
inline constexpr int kRuntimeWrite = 101;
inline constexpr int kRuntimeRange = 201;
inline constexpr int kRuntimeHeap = 203;
inline constexpr int kRuntimePointer = 204;
inline constexpr int kRuntimeUnhandled = 217;

struct RuntimeErrorInfo {
  int number = kRuntimeUnhandled;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// 32-bit FNV-1a.
std::uint32_t Fnv1a(std::string_view bytes);

// A run-time error of the given number at a named site (the address is the site's hash).
RuntimeErrorInfo RuntimeErrorAt(int number, std::string_view site);

// The number and address of the exception being handled. Call only inside a catch block.
RuntimeErrorInfo ClassifyCurrentException();

// "Runtime error: " number " PC=" segment ":" offset, four upper-case hexadecimal digits each.
std::string RuntimeErrorText(const RuntimeErrorInfo& info);

}  // namespace qg
