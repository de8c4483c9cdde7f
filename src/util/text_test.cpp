#include "util/text.h"

#include <gtest/gtest.h>

#include <string>

namespace qg {
namespace {

TEST(Text, CutsOnEveryAssignment) {
  Text<5> t("abcdefg");
  EXPECT_EQ(t.str(), "abcde");
  t = std::string("123456");
  EXPECT_EQ(t.str(), "12345");
  t = "xy";
  t += "zuvw";
  EXPECT_EQ(t.str(), "xyzuv");
  t += 'q';
  EXPECT_EQ(t.str(), "xyzuv");
  t.clear();
  t += 'q';
  EXPECT_EQ(t.str(), "q");
  EXPECT_EQ(Cut("abc", 2), "ab");
  EXPECT_EQ(Cut("abc", 9), "abc");
}

TEST(Text, KeepsBytesAsGiven) {
  const std::string bytes("\x00\xff\xb3", 3);
  Text<3> t(bytes);
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.str(), bytes);
}

}  // namespace
}  // namespace qg
