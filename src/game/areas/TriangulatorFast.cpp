// Triangulator::Triangulate: the reference ear clipping step for step, with its costly part replaced.
//
// The reference tries the same corners in the same order and accepts the same ears as long as Snip gives the
// same answers; only Snip's search for a remaining point inside the candidate triangle is expensive. Here the
// remaining polygon is a linked list instead of an array that shifts on every clipped ear (positions in the
// array map to nodes of the list), and a point the float InsideTriangle test might take in is looked for
// only where it can lie, with that same test:
// - a triangle whose smallest angle is not tiny takes in points only within a small margin of its box: the
//   cells of a grid over that box are searched, four points at a time;
// - a flat triangle (nine collinear points per densified segment make many: their float corner cross is a
//   rounding-sized positive number) can take in points far along its line, within a thin strip: the points
//   near that line are found once through chords of the outline's runs and kept for the next flat ears on it;
// - anything else (a needle of rounding width) scans all remaining points, as the reference does.
// A corner that failed keeps failing while its neighbours stay and the point that spoiled it remains, so
// that point is remembered and the corner is passed over without a search.
//
// The pieces are in game/areas/triangulation: EarTriangle (the float test and its error bounds), PointGrid,
// SearchPlan, OutlineRuns and StripCache (the searches), EarClipper (the walk).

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
