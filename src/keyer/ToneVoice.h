#pragma once
// One voice of the device (the operator's sidetone, or the caller): sounds one keyed text at a
// time at its pitch and amplitude, each key-down shaped with raised-cosine edges so that there are
// no clicks, and fades out within one edge when stopped. Owned by the device, on the thread that
// renders it.

#include <cstdint>
#include <vector>

#include "keyer/MorseKeying.h"

namespace tarvex {

class ToneVoice {
public:
    // `edgeSamples`: the length of a rising or falling edge (shortened for very fast keying so
    // that an edge never outlasts a dot or a gap).
    ToneVoice(int sampleRate, std::int64_t edgeSamples);

    // Sounds `keyed` from the absolute sample `startPosition` on, replacing what was sounding.
    void start(KeyedText keyed, double pitchHz, double amplitude, std::int64_t startPosition);
    // Fades out from `position` on and forgets the rest of the text.
    void stop(std::int64_t position);

    // Adds the voice's samples for positions [position, position + count) into `out`.
    void mixInto(float* out, std::int64_t position, std::size_t count);

    // The absolute position of the last key-up of the text (or of the stop).
    std::int64_t keyedEnd() const { return m_keyedEnd; }
    // The first position after which the voice stays silent.
    std::int64_t silentFrom() const { return m_keyedEnd + m_edge; }

private:
    double envelopeAt(std::int64_t position) const;
    void buildEdge(std::int64_t length);

    int m_sampleRate;
    std::int64_t m_baseEdge;
    std::int64_t m_edge = 0;
    std::vector<float> m_rise;  // raised cosine, computed once per edge length

    std::vector<KeyedSpan> m_spans;  // absolute positions
    std::size_t m_nextSpan = 0;      // first span whose fall may still sound
    // The tone runs on through the gaps, as a keyed oscillator does: its phase counts from the
    // start of the text, so every key-down of one text is coherent with the others.
    std::int64_t m_phaseOrigin = 0;
    double m_omega = 0;              // radians per sample
    double m_amplitude = 0;
    std::int64_t m_keyedEnd = -(std::int64_t{1} << 40);  // never sounded: silent long ago

    // A fade-out in progress after `stop`: from `releaseLevel` down to silence.
    bool m_releasing = false;
    std::int64_t m_releaseAt = 0;
    double m_releaseLevel = 0;
};

}  // namespace tarvex
