#pragma once

#include <QColor>
#include <QtGlobal>

#include <cmath>
#include <random>

namespace quorvale::scenes {

// Numbers that repeat from a seed on every machine: std::mt19937 is fully specified, the standard
// distributions are not, so every value is made from the engine's raw output.
class SceneRandom {
public:
    explicit SceneRandom(quint32 seed) : _engine(seed) {}

    quint32 next() { return quint32(_engine()); }
    double uniform(double low = 0.0, double high = 1.0) { return low + (high - low) * (next() / 4294967296.0); }
    int range(int low, int highInclusive) { return low + int(next() % quint32(highInclusive - low + 1)); }
    bool chance(double probability) { return uniform() < probability; }

    double gaussian()
    {
        const double u = std::max(uniform(), 1e-12);
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
    }

    QColor hsv(double hue, double saturation, double value)
    {
        return QColor::fromHsvF(float(std::fmod(hue + 1.0, 1.0)), float(std::clamp(saturation, 0.0, 1.0)),
                                float(std::clamp(value, 0.0, 1.0)));
    }

private:
    std::mt19937 _engine;
};

} // namespace quorvale::scenes
