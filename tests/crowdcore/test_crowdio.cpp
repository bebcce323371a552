// Tests of the crowd I/O library's nested start and finish.

#include <mvkCrowdIO/CrowdIO.h>

#include <gtest/gtest.h>

namespace {

TEST(CrowdIO, InitAndFinishNestAndAStrayFinishIsHarmless) {
    namespace io = mvk::crowdio;
    EXPECT_FALSE(io::isInitialised());
    const uint64_t inits = io::initCallCount();
    io::init();
    io::init();
    io::finish();
    EXPECT_TRUE(io::isInitialised());
    io::finish();
    EXPECT_FALSE(io::isInitialised());
    io::finish();
    EXPECT_FALSE(io::isInitialised());
    io::init();
    EXPECT_TRUE(io::isInitialised());
    io::finish();
    EXPECT_EQ(io::initCallCount(), inits + 3);
}

}  // namespace
