#pragma once

#include <QColor>

// One sparkle of a line-clear burst; its random draws come from the program's one generator.
class Particle
{
public:
    Particle(double x, double y, const QColor &color);

    void update();
    bool is_alive() const { return life > 0.0; }

    double x;
    double y;
    double vx;
    double vy;
    double life;
    double decay;
    QColor color;
    double size;
};
