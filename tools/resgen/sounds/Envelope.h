#pragma once

#include <vector>

// A piecewise envelope: from level 0 at time 0 it moves through (time, level) points.
// Each segment's shape is linear (curve 0) or bends like a capacitor's charge (curve > 0
// falls fast then slowly, which is how struck and exploding things decay).
class Envelope {
public:
    Envelope& To(double seconds, double level, double curve = 0.0);
    double At(double seconds) const;

private:
    struct Point {
        double time;
        double level;
        double curve;
    };
    std::vector<Point> m_points;
};
