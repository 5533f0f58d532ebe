#pragma once
// A device under test with everything it does recorded: the frames it saw (and whether it acted
// on them), the texts its voices began, and optionally every sample it rendered.

#include <string>
#include <vector>

#include "keyer/KeyerDevice.h"

namespace tarvex::testing {

class DeviceRun {
public:
    explicit DeviceRun(KeyerOptions options = {8000, 0.3, 0.005});

    void send(const std::string& bytes) { device.receive(bytes); }
    void renderSamples(std::size_t count);
    void renderSeconds(double seconds);
    // Renders until all keying has ended (at most ten minutes of sound).
    void renderToEnd();
    std::int64_t samples(double seconds) const;

    std::vector<std::string> texts(Voice voice) const;
    const Transmission& first(Voice voice) const;

    KeyerDevice device;
    std::vector<Transmission> transmissions;
    std::vector<std::pair<std::string, bool>> frames;  // text, acted on
    bool keepSamples = false;
    std::vector<float> output;
};

}  // namespace tarvex::testing
