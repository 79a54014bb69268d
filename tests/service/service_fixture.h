// SPDX-License-Identifier: GPL-3.0-or-later
// The module state of the rate service, set up and torn down around each test.
#pragma once

#include <gtest/gtest.h>

#include "service/rate_service.h"
#include "tests/support.h"

class ServiceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateUart()); }
    void TearDown() override {
        DestroyUart();
        g_crystalHz = 0;
        g_clockScale = 0;
        g_maxBaud = 0;
    }

    // What one Calculate does before it queries.
    static void Configure(uint32_t crystalHz, int32_t clockScale, uint32_t maxBaud) {
        g_crystalHz = crystalHz;
        g_clockScale = clockScale;
        g_maxBaud = maxBaud;
        ConfigureClock(clockScale, crystalHz);
    }
};
