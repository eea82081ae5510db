/*
 * Checks that a default-constructed CStatusLED builds, links and reports status 0.
 */
#include <gtest/gtest.h>
#include "views/graphics/StatusLED.h"
TEST(Smoke, Builds) { CStatusLED led; EXPECT_EQ(led.GetStatus(), 0); }
