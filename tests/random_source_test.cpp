/*
 * Checks the random source by the value a call returns and by the shared RandomState it leaves
 * behind. Each test sets RandomState first, because a call continues from it, and the fixed
 * results follow from multiplying by 16807 modulo 2^31 - 1. State zero stands for unseeded and
 * takes its start from the clock, so there the tests can only ask for a nonzero state.
 */
#include "engine/random_source.h"

#include <gtest/gtest.h>

TEST(RandomSource, StepsFromStateOneAsTheMinimalStandardGenerator) {
    RandomState = 1;
    const uint32_t states[] = {16807, 282475249, 1622650073};
    // The returned value is the new state's remainder by 100000: 282475249 gives 75249.
    const uint32_t values[] = {16807, 75249, 50073};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NextRandom(), values[i]);
        EXPECT_EQ(RandomState, states[i]);
    }
}

TEST(RandomSource, RangeTakesOneStepAndTheRemainder) {
    RandomState = 1;
    EXPECT_EQ(RandomInRange(0, 9999), 6807u);
    EXPECT_EQ(RandomInRange(0, 9999), 5249u);
    EXPECT_EQ(RandomInRange(0, 9999), 73u);
    // The low end is added to the remainder by the range's width: 16807 gives 17 in 10 to 19.
    RandomState = 1;
    EXPECT_EQ(RandomInRange(10, 19), 17u);
}

TEST(RandomSource, TenThousandStepsFromOne) {
    RandomState = 1;
    for (int i = 0; i < 10000; ++i) NextRandom();
    EXPECT_EQ(RandomState, 1043618065u);
}

TEST(RandomSource, NegativeDifferenceWrapsByTheModulus) {
    // This seed is -1 modulo 2^31 - 1, so the product is -16807, and adding 2147483647 brings it
    // to 2147466840.
    RandomState = 2147483646;
    EXPECT_EQ(NextRandom(), 66840u);
    EXPECT_EQ(RandomState, 2147466840u);
}

TEST(RandomSource, SeedsAtOrAboveTheModulusAreReducedByTheirFirstStep) {
    // Each seed's first step lands where 16807 times the seed modulo 2^31 - 1 does.
    const struct {
        uint32_t seed, state;
    } cases[] = {{2147483648u, 16807u}, {3000000000u, 231452087u}, {4294967295u, 16807u}};
    for (const auto& c : cases) {
        RandomState = c.seed;
        NextRandom();
        EXPECT_GE(RandomState, 1u);
        EXPECT_LE(RandomState, 2147483646u);
        EXPECT_EQ(RandomState, c.state) << c.seed;
    }
}

TEST(RandomSource, AMultipleOfTheModulusStepsToZeroAndTheNextCallSeedsAfresh) {
    // The second seed is twice the modulus, so both products leave remainder zero.
    for (uint32_t seed : {2147483647u, 4294967294u}) {
        RandomState = seed;
        EXPECT_EQ(NextRandom(), 0u);
        EXPECT_EQ(RandomState, 0u);
        NextRandom();
        EXPECT_NE(RandomState, 0u);
    }
}

TEST(RandomSource, ValuesStayInTheirRanges) {
    for (uint32_t seed : {1u, 12345u, 2147483646u, 0xDEADBEEFu}) {
        RandomState = seed;
        for (int i = 0; i < 20000; ++i) {
            ASSERT_LT(NextRandom(), 100000u);
            ASSERT_LT(RandomInRange(0, 9999), 10000u);
        }
    }
}

TEST(RandomSource, AnUnseededStateIsSeededFromTheClock) {
    RandomState = 0;
    NextRandom();
    EXPECT_NE(RandomState, 0u);
}
