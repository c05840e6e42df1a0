/*
 * Evaluates an envelope by scanning for the first point later than the asked time, so points must
 * be added in rising time order.
 */
#include "tools/resgen/sounds/Envelope.h"

#include <cmath>

Envelope& Envelope::To(double seconds, double level, double curve) {
    m_points.push_back({seconds, level, curve});
    return *this;
}

double Envelope::At(double seconds) const {
    double startTime = 0.0;
    double startLevel = 0.0;
    for (const Point& p : m_points) {
        if (seconds < p.time) {
            double span = p.time - startTime;
            double x = span > 0.0 ? (seconds - startTime) / span : 1.0;
            if (p.curve > 0.0) {
                // The divisor scales the curve to reach 1 at x = 1; curve 0 would give 0/0, hence
                // the test.
                x = (1.0 - std::exp(-p.curve * x)) / (1.0 - std::exp(-p.curve));
            }
            return startLevel + (p.level - startLevel) * x;
        }
        startTime = p.time;
        startLevel = p.level;
    }
    // Past the last point its level holds.
    return startLevel;
}
