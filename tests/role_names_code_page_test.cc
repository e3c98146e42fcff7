// Every role name in the game's code page, by iconv's table: independent of the host under test.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "data/role_names.h"

namespace orvanta {
namespace {

// The game's string table is in code page 936: a name it cannot hold could never be written.
TEST(RoleNamesCodePageTest, EveryNameEncodesInCodePage936) {
  for (const RoleRow& row : kRoleNames) {
    iconv_t converter = iconv_open("CP936", "UTF-8");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string input(row.display_name);
    std::string output(input.size() * 2 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t in_left = input.size();
    size_t out_left = output.size();
    const size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<size_t>(-1)) << row.key << " " << row.display_name;
    EXPECT_EQ(in_left, 0u) << row.key;
  }
}

}  // namespace
}  // namespace orvanta
