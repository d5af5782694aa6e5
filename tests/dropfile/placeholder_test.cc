#include <gtest/gtest.h>

#include "support/fakes.h"

TEST(Placeholder, FakeSessionBuilds) {
  tarvo::testing::FakeSession fake;
  EXPECT_EQ(fake.caller.CursorRow, 1);
}
