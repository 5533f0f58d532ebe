/*
 * Implements the pause by blocking the calling thread for the whole duration.
 */
#include "common/Sleeper.h"

#include <thread>

namespace tarvex {

void ThreadSleeper::sleepFor(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}

}  // namespace tarvex
