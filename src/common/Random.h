#pragma once
// The pseudo-random draws of pool building and caller choice. The system re-seeds from the clock
// (whole seconds) before each series of draws; the draws themselves are written where they are used
// ("a number from 0 to 32767, modulo n - 2"). A seam so that tests inject fixed sequences.
// Not thread-safe; one owner at a time.

#include <cstdint>
#include <random>

namespace tarvex {

class Random {
public:
    virtual ~Random() = default;
    virtual void seed(std::uint64_t value) = 0;
    // A fresh non-negative number, uniformly spread over 0 .. 2^31 - 1.
    virtual std::uint32_t next() = 0;

    // A number from 0 to 32767, the range of the caller choice.
    std::uint32_t next15Bits() { return next() % 32768u; }
};

class StdRandom final : public Random {
public:
    void seed(std::uint64_t value) override { m_engine.seed(static_cast<std::uint32_t>(value)); }
    std::uint32_t next() override { return static_cast<std::uint32_t>(m_engine() & 0x7FFFFFFFu); }

private:
    // The 32-bit Mersenne Twister (the same numbers as std::mt19937) on 32-bit words: libstdc++'s
    // std::mt19937 works on 64-bit words here, which makes every draw markedly slower.
    using Engine = std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfu, 11, 0xffffffffu, 7,
                                                0x9d2c5680u, 15, 0xefc60000u, 18, 1812433253u>;
    Engine m_engine{5489u};
};

}  // namespace tarvex
