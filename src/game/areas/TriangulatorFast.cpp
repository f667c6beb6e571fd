// Triangulator::Triangulate: the reference ear clipping step for step, with its costly parts replaced.
//
// The reference tries the same corners in the same order and accepts the same ears as long as Snip gives the
// same answers; only Snip's search for a remaining point inside the candidate triangle is expensive. Here the
// points sit in a uniform grid, and only cells that can hold a point the float InsideTriangle test would
// accept are searched, with that same test. The remaining polygon is a linked list instead of an array that
// shifts on every clipped ear; positions in the array map to nodes of the list. A corner that failed keeps
// failing while its neighbours stay and the point that spoiled it remains, so that point is remembered.
//
// Which cells: InsideTriangle's float products are exact up to a relative 2^-24 per operation, so a point P
// it accepts has cross(e, P − V) ≥ −kSlack·|e|·|P − V| for each edge e (starting at V) of the triangle.
// - A triangle whose smallest angle is not tiny only accepts points within a small margin of its box.
// - A flat triangle (nine collinear points per densified segment give many: their float corner cross is a
//   rounding-sized positive number) can accept points far along its line, but only within a thin strip
//   around its longest side; the cells along that strip are searched.
// - Anything else (a needle of rounding width) scans all remaining points, as the reference does.
//
// The pieces are in game/areas/triangulation: EarTriangle (the float test), PointGrid, SearchPlan,
// OutlineRuns and StripCache (the searches), EarClipper (the walk).

#include "game/areas/Triangulator.h"
#include "game/areas/triangulation/EarClipper.h"

struct Triangulator::Scratch::Storage : triangulation::ClipperStorage {};

Triangulator::Scratch::Scratch() = default;
Triangulator::Scratch::~Scratch() = default;
Triangulator::Scratch::Scratch(Scratch&&) noexcept = default;
Triangulator::Scratch& Triangulator::Scratch::operator=(Scratch&&) noexcept = default;

std::vector<int> Triangulator::Triangulate(std::span<const rt::Vec2> points) {
    Scratch scratch;
    return Triangulate(points, scratch);
}

std::vector<int> Triangulator::Triangulate(std::span<const rt::Vec2> points, Scratch& scratch) {
    if (points.size() < 3) return {};
    for (const rt::Vec2& p : points)
        if (!(std::fabs(p.x) <= triangulation::kLargest && std::fabs(p.y) <= triangulation::kLargest))
            return TriangulateLiteral(points);
    if (!scratch.storage_) scratch.storage_ = std::make_unique<Scratch::Storage>();
    return triangulation::EarClipper(points, *scratch.storage_).Run();
}
