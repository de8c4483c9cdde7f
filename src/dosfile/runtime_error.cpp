/*
 * Turns the exception in flight into a run-time error number and a pseudo address, and formats
 * both as the report line. ClassifyCurrentException rethrows it twice, once to pick the number and
 * once to find the site, whose hash RuntimeErrorAt splits into segment and offset. No state is
 * kept between calls.
 */
#include "dosfile/runtime_error.h"

#include <cxxabi.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <typeinfo>
#include <variant>

#include "util/numbers.h"

namespace qg {
namespace {

// Dropping the directories keeps the address independent of where the sources were built:
// "a/b/x.cpp" gives "x.cpp".
std::string BaseName(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string SiteOf(const char* file, int line) {
  return BaseName(file) + ":" + std::to_string(line);
}

// The errno values below have their meaning only in these two categories; the same number in
// another category, such as a stream's, must not count as a write error.
bool IsWriteError(const std::error_code& code) {
  if (code.category() != std::generic_category() && code.category() != std::system_category())
    return false;
  switch (code.value()) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EROFS:
    case EPIPE:
      return true;
    default:
      return false;
  }
}

// The site of the exception being handled: a RangeError's place, else the thrown type.
std::string CurrentSite() {
  // A bare throw with no exception being handled ends in std::terminate, hence the catch block
  // callers need.
  try {
    throw;
  } catch (const RangeError& e) {
    return e.site();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? type->name() : "";
  }
}

int CurrentNumber() {
  // Base classes take their derived types along: a RangeError lands in out_of_range, a
  // std::ios_base::failure in system_error.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return kRuntimeHeap;
  } catch (const std::out_of_range&) {
    return kRuntimeRange;
  } catch (const std::length_error&) {
    return kRuntimeRange;
  } catch (const IoError& e) {
    return e.writing() ? kRuntimeWrite : kRuntimeRead;
  } catch (const std::system_error& e) {
    return IsWriteError(e.code()) ? kRuntimeWrite : kRuntimeRead;
  } catch (const std::bad_cast&) {
    return kRuntimePointer;
  } catch (const std::bad_typeid&) {
    return kRuntimePointer;
  } catch (const std::bad_optional_access&) {
    return kRuntimePointer;
  } catch (const std::bad_variant_access&) {
    return kRuntimePointer;
  } catch (const std::bad_function_call&) {
    return kRuntimePointer;
  } catch (const std::bad_weak_ptr&) {
    return kRuntimePointer;
  } catch (...) {
    return kRuntimeUnhandled;
  }
}

}  // namespace

RangeError::RangeError(const char* file, int line)
    : std::out_of_range("range check failed at " + SiteOf(file, line)), site_(SiteOf(file, line)) {}

std::uint32_t Fnv1a(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would otherwise sign-extend and disturb the upper
    // 24 bits.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

RuntimeErrorInfo RuntimeErrorAt(int number, std::string_view site) {
  // For the site "a" the hash is 0xE40C292C, so the segment is E40C and the offset 292C.
  std::uint32_t address = Fnv1a(site);
  return {number, static_cast<std::uint16_t>(address >> 16),
          static_cast<std::uint16_t>(address & 0xFFFF)};
}

RuntimeErrorInfo ClassifyCurrentException() {
  return RuntimeErrorAt(CurrentNumber(), CurrentSite());
}

std::string RuntimeErrorText(const RuntimeErrorInfo& info) {
  return "Runtime error: " + std::to_string(info.number) + " PC=" + HexWord(info.segment) + ":" +
         HexWord(info.offset);
}

}  // namespace qg
