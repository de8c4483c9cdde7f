/*
 * Checks the classification of exceptions, the report text and the stability of the addresses.
 * Classify throws and catches for the tests that need a live exception; the text and hash tests
 * call their functions directly. Expected addresses are recomputed from the site with Fnv1a, so no
 * hash of a line number is written down.
 */
#include "dosfile/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ios>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace qg {
namespace {

RuntimeErrorInfo Classify(const std::function<void()>& thrower) {
  try {
    thrower();
  } catch (...) {
    return ClassifyCurrentException();
  }
  // The default result carries 217, a number some cases expect, so a thrower that returns has to
  // be flagged here.
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

struct NumberCase {
  const char* name;
  std::function<void()> thrower;
  int number;
};

TEST(RuntimeError, EachFailureGetsTheNearestRunTimeNumber) {
  // The numbers are written out instead of using the constants, so a changed constant fails here.
  const std::vector<NumberCase> cases = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, 203},
      {"bad_array_new_length", [] { throw std::bad_array_new_length(); }, 203},
      {"our range check", [] { RangeCheck(false); }, 201},
      {"out_of_range from at()", [] { (void)std::string("ab").at(5); }, 201},
      {"length_error", [] { throw std::length_error("too long"); }, 201},
      {"IoError reading", [] { throw IoError("read", false); }, 100},
      {"IoError writing", [] { throw IoError("write", true); }, 101},
      {"disk full", [] { throw std::system_error(ENOSPC, std::generic_category()); }, 101},
      {"read-only file system", [] { throw std::system_error(EROFS, std::system_category()); },
       101},
      {"device error", [] { throw std::system_error(EIO, std::generic_category()); }, 100},
      {"stream failure", [] { throw std::ios_base::failure("stream"); }, 100},
      {"empty optional", [] { (void)std::optional<int>().value(); }, 204},
      {"empty function", [] { std::function<void()>()(); }, 204},
      {"plain runtime_error", [] { throw std::runtime_error("x"); }, 217},
      {"a thrown int", [] { throw 42; }, 217},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(c.thrower).number, c.number) << c.name;
  }
}

TEST(RuntimeError, ReportTextHasFourHexDigitsForSegmentAndOffset) {
  // Small values such as 0x000A show that leading zeros are kept.
  EXPECT_EQ(RuntimeErrorText({201, 0x0A3C, 0x01F2}), "Runtime error: 201 PC=0A3C:01F2");
  EXPECT_EQ(RuntimeErrorText({203, 0x0000, 0xFFFF}), "Runtime error: 203 PC=0000:FFFF");
  EXPECT_EQ(RuntimeErrorText({100, 0xBEEF, 0x000A}), "Runtime error: 100 PC=BEEF:000A");
}

TEST(RuntimeError, HashMatchesPublishedFnv1aValues) {
  // With no bytes the loop never runs, and the starting value 2166136261 comes back.
  EXPECT_EQ(Fnv1a(""), 0x811C9DC5u);
  EXPECT_EQ(Fnv1a("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a("foobar"), 0xBF9CF968u);
}

TEST(RuntimeError, RangeCheckAddressIsTheHashOfItsSourceLine) {
  int line = 0;
  RuntimeErrorInfo info = Classify([&] {
    // The check must stay on the very next line: anything put between the two makes the expected
    // site wrong.
    line = __LINE__ + 1;
    RangeCheck(1 + 1 == 3);
  });
  std::uint32_t hash = Fnv1a("runtime_error_test.cpp:" + std::to_string(line));
  EXPECT_EQ(info.segment, hash >> 16);
  EXPECT_EQ(info.offset, hash & 0xFFFF);
}

TEST(RuntimeError, SameFailureSameAddressAndDifferentSitesDiffer) {
  // A site holds the line but no column, so these two checks must stay on separate lines; on one
  // line they would share an address and the inequality below would fail.
  auto first = [] { RangeCheck(false); };
  auto second = [] { RangeCheck(false); };
  RuntimeErrorInfo a1 = Classify(first);
  RuntimeErrorInfo a2 = Classify(first);
  RuntimeErrorInfo b = Classify(second);
  EXPECT_EQ(a1.segment, a2.segment);
  EXPECT_EQ(a1.offset, a2.offset);
  EXPECT_NE((a1.segment << 16) | a1.offset, (b.segment << 16) | b.offset);

  // Apart from RangeError, the site is the thrown type, so two throws from different places share
  // one address.
  RuntimeErrorInfo m1 = Classify([] { throw std::bad_alloc(); });
  RuntimeErrorInfo m2 = Classify([] { throw std::bad_alloc(); });
  std::uint32_t hash = Fnv1a(typeid(std::bad_alloc).name());
  EXPECT_EQ(m1.segment, hash >> 16);
  EXPECT_EQ(m1.offset, hash & 0xFFFF);
  EXPECT_EQ(m2.segment, m1.segment);
  EXPECT_EQ(m2.offset, m1.offset);
}

}  // namespace
}  // namespace qg
