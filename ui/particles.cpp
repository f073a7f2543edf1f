#include "ui/particles.h"

#include "ui/board.h"
#include "ui/main_window.h"

Particle::Particle(double x, double y, const QColor &color)
    : x(x)
    , y(y)
    , vx(0.0)
    , vy(0.0)
    , life(1.0)
    , decay(0.06)
    , color(color)
    , size(5.0)
{
}

void Particle::update()
{
    life -= decay;
}

void VorblokBoard::add_particles(int, const QColor &) { }

void VorblokBoard::update_particles() { }

void MainWindow::fx_tick()
{
    board->update_particles();
}
