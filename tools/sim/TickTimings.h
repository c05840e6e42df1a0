#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The times of the frame ticks of a --bench run. The mean covers every tick; the median and
// the 99th percentile come from an evenly spaced sample of at most `capacity` ticks, so that a
// run of any length takes the same memory. Once the sample is full every other entry is
// dropped and only every second tick after that is kept, and so on. The sample's memory is
// taken up front: adding the times of up to expectedTicks ticks never allocates.
class TickTimings {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 1 << 20;

    TickTimings(std::size_t capacity, long expectedTicks);

    void Add(double micros);
    std::uint64_t Ticks() const { return m_ticks; }
    std::size_t SampleSize() const { return m_sample.size(); }
    double Mean() const;
    // The median and the 99th percentile of the sample; 0 when nothing was added.
    double Median() const;
    double Percentile99() const;

private:
    void Halve();
    std::vector<double> Sorted() const;

    std::vector<double> m_sample;
    std::size_t m_capacity;
    std::uint64_t m_stride = 1;
    std::uint64_t m_ticks = 0;
    double m_total = 0.0;
};
