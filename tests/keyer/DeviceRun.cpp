/*
 * Wraps a KeyerDevice so that every transmission and every frame it reports is appended to the
 * public vectors. It renders the device in blocks and keeps the samples only while keepSamples is
 * set. The observers capture this, so they fill the vectors of the object that was constructed.
 */
#include "keyer/DeviceRun.h"

#include <stdexcept>

namespace tarvex::testing {

DeviceRun::DeviceRun(KeyerOptions options) : device(options)
{
    device.setTransmissionObserver([this](const Transmission& t) { transmissions.push_back(t); });
    device.setFrameObserver([this](const DeviceFrame& f, bool acted) { frames.emplace_back(f.text, acted); });
}

void DeviceRun::renderSamples(std::size_t count)
{
    std::vector<float> block(count);
    device.render(block.data(), count);
    // Samples rendered while keepSamples is false are discarded. A test sets the flag just before
    // the stretch it wants to inspect.
    if (keepSamples)
        output.insert(output.end(), block.begin(), block.end());
}

void DeviceRun::renderSeconds(double seconds)
{
    renderSamples(static_cast<std::size_t>(samples(seconds)));
}

void DeviceRun::renderToEnd()
{
    // The limit is 600 s of samples past the current position, so a device that never stops keying
    // cannot hang the test.
    const std::int64_t limit = device.position() + samples(600);
    while (!device.keyingEnded() && device.position() < limit)
        renderSamples(997);  // an odd block: events must not depend on block edges
}

std::int64_t DeviceRun::samples(double seconds) const
{
    return samplesOf(seconds, device.sampleRate());
}

std::vector<std::string> DeviceRun::texts(Voice voice) const
{
    std::vector<std::string> result;
    for (const Transmission& t : transmissions)
        if (t.voice == voice)
            result.push_back(t.text);
    return result;
}

const Transmission& DeviceRun::first(Voice voice) const
{
    for (const Transmission& t : transmissions)
        if (t.voice == voice)
            return t;
    // Throws instead of returning a reference when no transmission has that voice.
    throw std::runtime_error("no transmission of that voice");
}

}  // namespace tarvex::testing
