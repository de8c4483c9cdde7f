/*
 * Runs the same typed checks on both bounded text templates, Text and FixedText, so that a
 * difference between them fails under the name of the kind concerned, and tests Cut separately.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace qg {
namespace {

// The two kinds of bounded text behave alike.
template <template <std::size_t> class T>
struct Kind {
  // A typed suite takes types, not templates, so the template travels inside Kind and each test
  // picks its own width through Of.
  template <std::size_t N>
  using Of = T<N>;
};

class KindName {
 public:
  template <class K>
  static std::string GetName(int) {
    return std::is_same_v<K, Kind<Text>> ? "Text" : "FixedText";
  }
};

template <class K>
class BoundedText : public testing::Test {};
using BoundedKinds = testing::Types<Kind<Text>, Kind<FixedText>>;
TYPED_TEST_SUITE(BoundedText, BoundedKinds, KindName);

TYPED_TEST(BoundedText, CutsOnEveryAssignment) {
  typename TypeParam::template Of<5> t("abcdefg");
  EXPECT_EQ(t.str(), "abcde");
  t = std::string("123456");
  EXPECT_EQ(t.str(), "12345");
  t = "xy";
  t += "zuvw";
  EXPECT_EQ(t.str(), "xyzuv");
  t += 'q';
  EXPECT_EQ(t.str(), "xyzuv");
  t.clear();
  EXPECT_TRUE(t.empty());
  t += 'q';
  EXPECT_EQ(t.str(), "q");
  t += "";
  t = "abcde";
  t += 'q';
  t += "r";
  EXPECT_EQ(std::string_view(t), "abcde");
  // Source and target overlap here: the three bytes from offset 2 move to offset 0.
  t = std::string_view(t).substr(2);  // from its own bytes
  EXPECT_EQ(t.str(), "cde");
  EXPECT_EQ(t[1], 'd');
}

TYPED_TEST(BoundedText, KeepsBytesAsGiven) {
  // The explicit length is needed because the first byte is zero, where a C string would end.
  const std::string bytes("\x00\xff\xb3", 3);
  typename TypeParam::template Of<3> t(bytes);
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.str(), bytes);
}

TEST(Text, CutReturnsAtMostTheGivenLength) {
  EXPECT_EQ(Cut("abc", 2), "ab");
  EXPECT_EQ(Cut("abc", 9), "abc");
}

}  // namespace
}  // namespace qg
