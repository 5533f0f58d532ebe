/*
 * Turns keyed spans into a sine at one pitch, shaped by a raised-cosine table. start shifts a
 * text's spans to absolute positions and shortens the edge to fit them. mixInto adds each span's
 * rise, hold and fall into the caller's buffer one block at a time. stop either drops the text or
 * begins a single fade from the current envelope level. Every piece counts its phase from the
 * text's start, so blocks and key-downs join without jumps; positions must grow from call to call,
 * because mixInto skips spans that have faded for good.
 */
#include "keyer/ToneVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

// Adds amplitude x envelope x sin(omega (n - origin)) for n in [from, to) into out[n - base];
// the sine comes from a rotating phasor, set once per piece so it never drifts.
template <typename Envelope>
void addTone(float* out, std::int64_t base, std::int64_t from, std::int64_t to, std::int64_t origin, double omega,
             double amplitude, Envelope envelope)
{
    if (from >= to)
        return;
    // The phasor starts at the angle of `from` measured from the origin, so a piece that begins
    // mid-span stays in phase with the pieces before it.
    double re = std::cos(omega * static_cast<double>(from - origin));
    double im = std::sin(omega * static_cast<double>(from - origin));
    const double stepRe = std::cos(omega);
    const double stepIm = std::sin(omega);
    // Multiplying by the unit step turns the phasor one sample on; its imaginary part is the sine.
    // Drift stays small because each piece restarts from cos and sin.
    for (std::int64_t n = from; n < to; ++n) {
        out[n - base] += static_cast<float>(amplitude * envelope(n) * im);
        const double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
    }
}

}  // namespace

ToneVoice::ToneVoice(int sampleRate, std::int64_t edgeSamples)
    : m_sampleRate(sampleRate), m_baseEdge(std::max<std::int64_t>(1, edgeSamples))
{
    buildEdge(m_baseEdge);
}

void ToneVoice::buildEdge(std::int64_t length)
{
    // m_edge starts at 0, so the constructor always builds the table; later lengths rebuild it
    // only when they differ.
    if (length == m_edge)
        return;
    m_edge = length;
    m_rise.resize(static_cast<std::size_t>(length));
    // The half-sample offset makes rise[i] + rise[L-1-i] equal 1, so reading the table backwards
    // gives the fall. With L = 240, entry 0 is about 0.00001 and entry 239 about 0.99999.
    for (std::int64_t i = 0; i < length; ++i)
        m_rise[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (static_cast<double>(i) + 0.5) / length));
}

void ToneVoice::start(KeyedText keyed, double pitchHz, double amplitude, std::int64_t startPosition)
{
    // An edge must fit in the shortest key-down and the shortest gap.
    std::int64_t edge = m_baseEdge;
    // A 100-sample dot shrinks the edge to 100; spans that touch (gap 0) give 0, which the max
    // below raises to 1.
    for (std::size_t i = 0; i < keyed.spans.size(); ++i) {
        edge = std::min(edge, keyed.spans[i].off - keyed.spans[i].on);
        if (i > 0)
            edge = std::min(edge, keyed.spans[i].on - keyed.spans[i - 1].off);
    }
    buildEdge(std::max<std::int64_t>(1, edge));

    m_spans = std::move(keyed.spans);
    for (KeyedSpan& span : m_spans) {
        span.on += startPosition;
        span.off += startPosition;
    }
    m_nextSpan = 0;
    m_phaseOrigin = startPosition;
    m_omega = 2 * std::numbers::pi * pitchHz / m_sampleRate;
    m_amplitude = amplitude;
    // A text with no spans ends where it starts, so silentFrom is one edge later.
    m_keyedEnd = m_spans.empty() ? startPosition : m_spans.back().off;
    // A new text ends any fade still in progress.
    m_releasing = false;
}

double ToneVoice::envelopeAt(std::int64_t position) const
{
    for (std::size_t i = m_nextSpan; i < m_spans.size(); ++i) {
        const KeyedSpan& span = m_spans[i];
        if (position < span.on)
            return 0;
        if (position < span.on + m_edge)
            return m_rise[static_cast<std::size_t>(position - span.on)];
        if (position < span.off)
            return 1;
        if (position < span.off + m_edge)
            return m_rise[static_cast<std::size_t>(span.off + m_edge - 1 - position)];
    }
    return 0;
}

void ToneVoice::stop(std::int64_t position)
{
    // When nothing is audible any more, or a fade is already running, only the rest of the text is
    // dropped.
    if (m_releasing || position >= silentFrom()) {
        m_spans.clear();
        return;
    }
    // The level is read before the spans are cleared; it is where the fade begins.
    const double level = envelopeAt(position);
    m_spans.clear();
    m_nextSpan = 0;
    m_keyedEnd = position;
    // Stopped in a gap, the level is 0 and no fade is needed.
    if (level > 0) {
        m_releasing = true;
        m_releaseAt = position;
        m_releaseLevel = level;
    }
}

void ToneVoice::mixInto(float* out, std::int64_t position, std::size_t count)
{
    const std::int64_t end = position + static_cast<std::int64_t>(count);
    const float* rise = m_rise.data();
    const std::int64_t edge = m_edge;

    // While releasing, only the fade sounds: level times the falling table, from about `level` at
    // m_releaseAt down to about 0 one edge later.
    if (m_releasing) {
        const std::int64_t releaseEnd = m_releaseAt + edge;
        const double level = m_releaseLevel;
        const std::int64_t at = m_releaseAt;
        addTone(out, position, std::max(position, at), std::min(end, releaseEnd), m_phaseOrigin, m_omega,
                m_amplitude, [&](std::int64_t n) { return level * rise[edge - 1 - (n - at)]; });
        if (end >= releaseEnd)
            m_releasing = false;
        return;
    }

    for (std::size_t i = m_nextSpan; i < m_spans.size(); ++i) {
        const KeyedSpan span = m_spans[i];
        // A span whose fall ended before this block is passed for good.
        if (span.off + edge <= position) {
            m_nextSpan = i + 1;
            continue;
        }
        // Spans are in time order, so none after this one can reach the block.
        if (span.on >= end)
            break;
        const std::int64_t on = span.on;
        const std::int64_t off = span.off;
        const std::int64_t origin = m_phaseOrigin;
        // Rise, hold and fall are each clipped to the block; an empty piece returns at once.
        addTone(out, position, std::max(position, on), std::min(end, on + edge), origin, m_omega, m_amplitude,
                [&](std::int64_t n) { return rise[n - on]; });
        addTone(out, position, std::max(position, on + edge), std::min(end, off), origin, m_omega, m_amplitude,
                [](std::int64_t) { return 1.0f; });
        addTone(out, position, std::max(position, off), std::min(end, off + edge), origin, m_omega, m_amplitude,
                [&](std::int64_t n) { return rise[edge - 1 - (n - off)]; });
    }
}

}  // namespace tarvex
