#pragma once

// A state-variable filter (trapezoidal form): stable at any cutoff below Nyquist, so the
// cutoff can sweep every sample. One call gives the low, band and high outputs together.
class SvFilter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    Output Process(double input, double cutoffHz, double resonance);
    double Low(double input, double cutoffHz, double resonance = 0.707);
    double Band(double input, double cutoffHz, double resonance = 0.707);
    double High(double input, double cutoffHz, double resonance = 0.707);

private:
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
};
