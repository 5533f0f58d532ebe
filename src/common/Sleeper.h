#pragma once
// The blocking pauses of the frame sequences (100, 125 and 250 ms). A seam so that tests record
// the pauses instead of waiting. Used on the main thread.

#include <chrono>

namespace tarvex {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepFor(std::chrono::milliseconds pause) = 0;
};

class ThreadSleeper final : public Sleeper {
public:
    void sleepFor(std::chrono::milliseconds pause) override;
};

}  // namespace tarvex
