/*
 * Add feeds a running total and count, which give an exact mean, and a thinned sample, which
 * Median and Percentile99 sort as a copy so that its tick order survives for the next Halve.
 */
#include "tools/sim/TickTimings.h"

#include <algorithm>

// At least 2, because halving a single entry would free no room.
TickTimings::TickTimings(std::size_t capacity, long expectedTicks)
    : m_capacity(std::max<std::size_t>(capacity, 2)) {
    const std::size_t expected = expectedTicks > 0 ? static_cast<std::size_t>(expectedTicks) : 0;
    m_sample.reserve(std::min(m_capacity, expected));
}

void TickTimings::Add(double micros) {
    const std::uint64_t index = m_ticks++;
    m_total += micros;
    if (index % m_stride != 0) {
        return;
    }
    if (m_sample.size() == m_capacity) {
        Halve();
        // The stride has just doubled, so the tick is tested again: with capacity 3, tick 3 leaves
        // ticks 0 and 2 and is itself dropped.
        if (index % m_stride != 0) {
            return;
        }
    }
    m_sample.push_back(micros);
}

// Keeps the entries of ticks 0, 2s, 4s, ... (s the stride so far) and doubles the stride.
void TickTimings::Halve() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_sample.size(); i += 2) {
        m_sample[kept++] = m_sample[i];
    }
    m_sample.resize(kept);
    m_stride *= 2;
}

double TickTimings::Mean() const {
    return m_ticks == 0 ? 0.0 : m_total / static_cast<double>(m_ticks);
}

std::vector<double> TickTimings::Sorted() const {
    std::vector<double> sorted = m_sample;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double TickTimings::Median() const {
    const std::vector<double> sorted = Sorted();
    const std::size_t n = sorted.size();
    if (n == 0) {
        return 0.0;
    }
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double TickTimings::Percentile99() const {
    const std::vector<double> sorted = Sorted();
    const std::size_t n = sorted.size();
    if (n == 0) {
        return 0.0;
    }
    // Nearest rank, 99% of n rounded up, less one for the index: n = 200 gives rank 198, index
    // 197.
    return sorted[std::min(n - 1, (n * 99 + 99) / 100 - 1)];
}
