#pragma once
// Ear clipping of a simple polygon in the x–z plane (a Vec2 holds x and z).
//
// Triangulate is what the game calls. TriangulateLiteral is the plain ear clipping with a full scan of the
// remaining points for every candidate ear, kept as the reference: Triangulate returns the same triangles
// in the same order, looking for the points that could spoil an ear only where they can lie.

#include <memory>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

class Triangulator {
public:
    /// Working memory of Triangulate, for a caller that triangulates again and again (an area rebuilt at
    /// every capture): later calls reuse it instead of allocating and touching fresh memory.
    class Scratch {
    public:
        Scratch();
        ~Scratch();
        Scratch(Scratch&&) noexcept;
        Scratch& operator=(Scratch&&) noexcept;

    private:
        friend class Triangulator;
        struct Storage;
        std::unique_ptr<Storage> storage_;
    };

    /// Triangle indices into `points`, every triangle clockwise seen from above (facing +y). Fewer than three
    /// points give none; when clipping stalls (self-crossing or repeated points) the triangles found so far,
    /// in the order found and not turned.
    static std::vector<int> Triangulate(std::span<const rt::Vec2> points);
    /// The same, working in `scratch`.
    static std::vector<int> Triangulate(std::span<const rt::Vec2> points, Scratch& scratch);
    /// The reference ear clipping; same result as Triangulate, cubic in the worst case.
    static std::vector<int> TriangulateLiteral(std::span<const rt::Vec2> points);

    /// Signed area, positive for a counter-clockwise outline (x right, z up), in square world units.
    static float Area(std::span<const rt::Vec2> m_points);
    /// True when the corner u, v, w of the remaining polygon V[0..n) is convex and holds no other remaining
    /// point.
    static bool Snip(std::span<const rt::Vec2> m_points, int u, int v, int w, int n, std::span<const int> V);
    /// True when P lies inside triangle ABC (counter-clockwise) or on its border.
    static bool InsideTriangle(rt::Vec2 A, rt::Vec2 B, rt::Vec2 C, rt::Vec2 P) {
#ifdef __clang__
#pragma clang fp contract(off) // the reference and the fast version must round alike
#endif
        const float ax = C.x - B.x, ay = C.y - B.y;
        const float bx = A.x - C.x, by = A.y - C.y;
        const float cx = B.x - A.x, cy = B.y - A.y;
        const float apx = P.x - A.x, apy = P.y - A.y;
        const float bpx = P.x - B.x, bpy = P.y - B.y;
        const float cpx = P.x - C.x, cpy = P.y - C.y;
        const float aCROSSbp = ax * bpy - ay * bpx;
        const float cCROSSap = cx * apy - cy * apx;
        const float bCROSScp = bx * cpy - by * cpx;
        return aCROSSbp >= 0.0f && bCROSScp >= 0.0f && cCROSSap >= 0.0f;
    }
    /// Twice the signed area of ABC as Snip computes it; an ear needs more than the smallest positive float.
    static float CornerCross(rt::Vec2 A, rt::Vec2 B, rt::Vec2 C) {
#ifdef __clang__
#pragma clang fp contract(off)
#endif
        return (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
    }
};
