#include "ui/particles.h"

#include <QRandomGenerator>

#include <algorithm>

#include "ui/board.h"
#include "ui/main_window.h"

namespace {

constexpr double VX_MIN = -4.0;
constexpr double VX_MAX = 4.0;
constexpr double VY_MIN = -6.0;
constexpr double VY_MAX = 2.0;
constexpr double DECAY_MIN = 0.04;
constexpr double DECAY_MAX = 0.08;
constexpr double RADIUS_MIN = 3.0; // size: the radius at full life
constexpr double RADIUS_MAX = 7.0;
constexpr double GRAVITY = 0.2; // pixels per step, per step, downward
constexpr int PARTICLES_PER_ROW = 30;

// Every draw comes from the program's one generator, the one that also shuffles the bags.
double uniform(double low, double high)
{
    return low + QRandomGenerator::global()->bounded(high - low);
}

} // namespace

// The draws are made in a fixed order: vx, vy, decay, size.
Particle::Particle(double x, double y, const QColor &color)
    : x(x)
    , y(y)
    , vx(uniform(VX_MIN, VX_MAX))
    , vy(uniform(VY_MIN, VY_MAX))
    , life(1.0)
    , decay(uniform(DECAY_MIN, DECAY_MAX))
    , color(color)
    , size(uniform(RADIUS_MIN, RADIUS_MAX))
{ }

// The position moves with the speed from before this step's gravity.
void Particle::update()
{
    x += vx;
    y += vy;
    vy += GRAVITY;
    life -= decay;
}

// Along the row's centre line; the next repaint is left to whoever cleared the row.
void VorblokBoard::add_particles(int row, const QColor &color)
{
    const double cell_h = double(height()) / BOARD_HEIGHT;
    const double y = row * cell_h + cell_h / 2;
    for (int i = 0; i < PARTICLES_PER_ROW; ++i) {
        const double x = uniform(0.0, width());
        particles.emplace_back(x, y, color);
    }
}

// An empty list costs no repaint; otherwise one repaint, also when the last particle has just died, so that
// no dead particle stays on the screen.
void VorblokBoard::update_particles()
{
    if (particles.empty())
        return;
    for (Particle &p : particles)
        p.update();
    particles.erase(std::remove_if(particles.begin(), particles.end(), [](const Particle &p) { return !p.is_alive(); }),
        particles.end());
    update();
}

void MainWindow::fx_tick()
{
    board->update_particles();
}
