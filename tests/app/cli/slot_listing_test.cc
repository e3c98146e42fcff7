/*
 * Checks that SlotListingLine joins the slot number, state word, first key and role name with
 * tabs, with a dash for each missing key or name.
 */
#include "app/cli/slot_listing.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(SlotListingLineTest, NumberStateKeyAndName) {
  EXPECT_EQ(SlotListingLine("3", {SlotContent::kRole, {"p25"}}), "3\t角色\tp25\t阿卡丽");
  EXPECT_EQ(SlotListingLine("1", {SlotContent::kOriginal, {}}), "1\t原版\t-\t-");
  // Given two keys, only the first, p1, is shown with its name.
  EXPECT_EQ(SlotListingLine("0", {SlotContent::kOriginal, {"p1", "p2"}}), "0\t原版\tp1\t冷燕");
  EXPECT_EQ(SlotListingLine("12", {SlotContent::kUnknown, {}}), "12\t未知\t-\t-");
}

}  // namespace
}  // namespace orvanta
