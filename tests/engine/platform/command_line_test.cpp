/*
 * Checks reading a program's arguments one by one, the messages for bad ones, and the parsing of
 * whole numbers within a range.
 */
#include "engine/platform/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace eng::platform;

namespace {

// Owns writable copies of the arguments, in the form main() receives them. ptrs points into the
// strings of args, so args must not change and the object must outlive the use of argv().
struct Argv {
  explicit Argv(std::vector<std::string> a) : args(std::move(a)) {
    for (std::string& s : args) ptrs.push_back(s.data());
  }
  int argc() const { return static_cast<int>(ptrs.size()); }
  char** argv() { return ptrs.data(); }
  std::vector<std::string> args;
  std::vector<char*> ptrs;
};

TEST(CommandLine, ReadsOptionsAndTheirValuesInTurn) {
  Argv a({"prog", "--flag", "--seed", "7", "--name", "x"});
  CommandLine args(a.argc(), a.argv(), "prog");
  ASSERT_STREQ(args.next(), "--flag");
  ASSERT_STREQ(args.next(), "--seed");
  EXPECT_STREQ(args.value(), "7");
  ASSERT_STREQ(args.next(), "--name");
  EXPECT_STREQ(args.value(), "x");
  EXPECT_EQ(args.next(), nullptr);
  EXPECT_EQ(args.next(), nullptr);
}

TEST(CommandLine, AMissingValueIsNamedOnStderr) {
  Argv a({"prog", "--seed"});
  // The name in the messages is this third argument, not argv[0], which is "prog" here.
  CommandLine args(a.argc(), a.argv(), "tumbix_soak");
  ASSERT_STREQ(args.next(), "--seed");
  testing::internal::CaptureStderr();
  EXPECT_EQ(args.value("a number"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tumbix_soak: --seed needs a number\n");
  EXPECT_EQ(args.next(), nullptr);

  testing::internal::CaptureStderr();
  EXPECT_EQ(args.fail("unknown option --x"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tumbix_soak: unknown option --x\n");
}

TEST(CommandLine, WholeNumbersAreWholeAndInRange) {
  // Starts outside the range, so that reading 0 shows n was written.
  long long n = -1;
  EXPECT_TRUE(parseWhole("0", 0, 10, n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(parseWhole("10", 0, 10, n));
  EXPECT_TRUE(parseWhole("-3", -5, 10, n));
  EXPECT_EQ(n, -3);
  EXPECT_TRUE(parseWhole("9223372036854775807", 0, LLONG_MAX, n));
  EXPECT_EQ(n, LLONG_MAX);
  for (const char* bad :
       {"", "11", "-1", "1.5", "7x", "x7", "9223372036854775808", "99999999999999999999"})
    EXPECT_FALSE(parseWhole(bad, 0, 10, n)) << bad;
  // A value clamped to LLONG_MAX would lie inside this range and pass, so the parser has to notice
  // the overflow itself.
  EXPECT_FALSE(parseWhole("99999999999999999999", 0, LLONG_MAX, n));  // too big, not clamped
}

}  // namespace
