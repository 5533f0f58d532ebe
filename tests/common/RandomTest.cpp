/*
 * Checks StdRandom against std::mt19937 seeded with the seed's low 32 bits, with each draw's top
 * bit cleared.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/Random.h"

namespace tarvex {
namespace {

TEST(StdRandom, DrawsTheMersenneTwisterSequenceForAnySeed)
{
    // The last seed differs from 1 only above bit 31, so it must draw exactly what seed 1 draws.
    for (std::uint64_t seed : {0ull, 1ull, 1733999999ull, 0x1'0000'0001ull}) {
        StdRandom random;
        random.seed(seed);
        std::mt19937 reference(static_cast<std::mt19937::result_type>(seed & 0xffffffffu));
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(random.next(), reference() & 0x7fffffffu) << "seed " << seed << " draw " << i;
    }
}

}  // namespace
}  // namespace tarvex
