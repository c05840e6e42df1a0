#pragma once

namespace host {

// How loud the stereo mix gets around each frame, between the samples too: what a sound
// card's reconstruction filter makes of two loud samples can rise above both. The points a
// quarter, a half and three quarters of the way to the next frame are estimated with a short
// windowed sinc, so each frame's level comes LAG frames after the frame itself.
class TruePeakDetector {
public:
    static constexpr int HALF_TAPS = 8;
    static constexpr int LAG = HALF_TAPS;

    TruePeakDetector();

    // Takes the next frame; gives the largest level, either channel, of the frame LAG frames
    // back and of the points between it and both of its neighbours.
    float Push(float left, float right);
    void Reset();

private:
    static constexpr int SPAN = 2 * HALF_TAPS;

    float SegmentPeak() const; // from the frame HALF_TAPS - 1 back to the next one

    float m_taps[3][SPAN];
    float m_history[2][SPAN]; // the last frames of each channel, oldest at m_at
    int m_at = 0;
    float m_lastSegment = 0.0f;
};

} // namespace host
