/*
 * Finds where a ray or a moving sphere first meets a sphere, capsule, box or triangle, how close
 * points and segments come to such shapes, and whether boxes overlap other solids. Sweeps are
 * reduced to rays: the target is grown by the moving sphere's radius, a ray is cast at it, and the
 * contact is then brought back onto the real surface. Rays against round shapes and triangles are
 * solved in double and rounded to float at the end, while box faces are handled in float in a
 * box's own frame. Nothing is kept between calls. The ray and sweep functions write `hit` only
 * when they return true, so a caller's earlier result survives a miss.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt::shapes {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Barycentric slack so that a ray onto the shared edge of two triangles cannot slip between them.
constexpr float kEdgeSlack = 1e-6f;

float Dot(Vec3 a, Vec3 b) {
    return Vec3::Dot(a, b);
}

// Double-precision vectors for the tests that lose too much in float: quadratics solved far from the shape,
// and thin triangles whose edges are nearly parallel.
struct D3 {
    double x = 0, y = 0, z = 0;
    D3() = default;
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so that going from float to double is visible where it happens: the inputs must be
    // widened before they are subtracted, or the lost digits are already gone.
    explicit D3(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    D3 operator+(D3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(D3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3 ToFloat() const { return {float(x), float(y), float(z)}; }
};
double Dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(D3 a, D3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// `v` scaled to unit length; (0, 0, 0) only for the zero vector.
D3 Unit(D3 v) {
    double len = std::sqrt(Dot(v, v));
    return len > 0 ? v * (1.0 / len) : D3{};
}
/// The unnormalised front normal, from differences taken in double.
D3 CrossNormal(const Triangle& tri) {
    D3 a(tri.a);
    return Cross(D3(tri.b) - a, D3(tri.c) - a);
}

// The first point at which the ray from `o` along unit `d` meets the sphere, as t and the outward unit
// normal there. The quadratic is solved from the ray's closest approach to the centre, where it is well
// conditioned whatever the origin's distance.
bool RaySphereD(D3 o, D3 d, D3 c, double r, double maxT, double& t, D3& normal) {
    D3 m = o - c;
    double rr = r * r, b = Dot(m, d);
    // An origin exactly on the surface and heading inwards passes both tests and gives a hit at
    // about t = 0.
    if (Dot(m, m) < rr || b > 0) return false; // inside, or outside and heading away
    D3 q = m - d * b;                          // closest approach, relative to the centre
    double h = rr - Dot(q, q);
    if (h < 0) return false;
    // The smaller root is the entry point. With the centre 5 ahead and r = 1, b = -5 and h = 1, so
    // t = 4. The max absorbs rounding that would put a surface start slightly behind the origin.
    t = std::max(0.0, -b - std::sqrt(h));
    if (t > maxT) return false;
    normal = Unit(m + d * t);
    // With a zero radius the hit point is the centre itself and has no outward direction, so the
    // normal is turned back along the ray.
    if (Dot(normal, normal) == 0) normal = d * -1.0;
    return true;
}

// Tries the infinite cylinder around the core a-b first and accepts its entry point only between
// the two ends; otherwise the first hit can only be on one of the end spheres. `d` must be unit
// length.
bool RayCapsuleD(D3 o, D3 d, D3 a, D3 b, double r, double maxT, double& t, D3& normal) {
    D3 ba = b - a;
    double baba = Dot(ba, ba);
    // Nearest point of the core to the origin, as a fraction of a-b. A core of no length uses `a`,
    // which makes the capsule a sphere.
    double s = baba > 0 ? std::clamp(Dot(o - a, ba) / baba, 0.0, 1.0) : 0.0;
    D3 off = o - (a + ba * s);
    if (Dot(off, off) < r * r) return false; // starts inside
    // Solve from the ray's closest approach to the core's middle.
    double t0 = Dot((a + b) * 0.5 - o, d);
    // From here the quadratic is measured from the shifted origin, so its root `tl` has to have t0
    // added to become a distance from `o`.
    D3 oa = o + d * t0 - a;
    double bard = Dot(ba, d), baoa = Dot(ba, oa), rdoa = Dot(d, oa), oaoa = Dot(oa, oa);
    // A / baba is the squared sine of the angle between ray and core. When it is almost zero the
    // ray runs along the tube, the division by A would blow up, and only the end spheres can be
    // entered.
    double A = baba - bard * bard;
    if (baba > 0 && A > 1e-12 * baba) {
        double B = baba * rdoa - baoa * bard;
        double C = baba * oaoa - baoa * baoa - r * r * baba;
        double h = B * B - A * C;
        if (h >= 0) {
            // For a core from (0,0,0) to (0,2,0) with r = 0.5 and a ray from (-3,1,0) along +x: t0
            // = 3, A = 4, B = 0, C = -1, h = 4, so tl = -0.5 and the hit lies at 2.5.
            double tl = (-B - std::sqrt(h)) / A;
            // Position of the hit along the core, scaled by baba: 0 is at `a` and baba is at `b`.
            double y = baoa + tl * bard;
            if (t0 + tl >= 0 && y > 0 && y < baba) {
                // The capsule lies within the infinite cylinder, so if the side is entered beyond
                // maxT no end sphere can be reached sooner.
                if (t0 + tl > maxT) return false;
                t = t0 + tl;
                normal = Unit(oa + d * tl - ba * (y / baba));
                return true;
            }
        }
    }
    double ta = 0, tb = 0;
    D3 na, nb;
    bool okA = RaySphereD(o, d, a, r, maxT, ta, na);
    // When the core has no length both ends are the same sphere, so the second test is skipped.
    bool okB = baba > 0 && RaySphereD(o, d, b, r, maxT, tb, nb);
    if (!okA && !okB) return false;
    bool useA = okA && (!okB || ta <= tb);
    t = useA ? ta : tb;
    normal = useA ? na : nb;
    return true;
}

float Component(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vec3 UnitAxis(int i) {
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}

Vec3 Along(int i, float v) {
    return UnitAxis(i) * v;
}

// Barycentric test from cross products in double: the Gram determinant of a sliver cancels away in float.
bool PointInTriangle(Vec3 p, const Triangle& tri) {
    D3 a(tri.a), ab = D3(tri.b) - a, ac = D3(tri.c) - a, ap = D3(p) - a;
    D3 n = Cross(ab, ac);
    double nn = Dot(n, n);
    if (nn == 0) return false;
    // v and w are the weights of corners b and c; what remains, 1 - v - w, is the weight of a.
    // Dividing by nn makes them independent of the triangle's size, so the slack is relative too.
    double v = Dot(Cross(ap, ac), n) / nn;
    double w = Dot(Cross(ab, ap), n) / nn;
    return v >= -kEdgeSlack && w >= -kEdgeSlack && v + w <= 1 + kEdgeSlack;
}

// Slab test of a ray (or a segment when maxT is finite) against the box [-h, h]. tEnter < 0 means the origin
// is inside; `axis` is the axis of entry (−1 inside).
bool Slab(Vec3 o, Vec3 d, Vec3 h, float& tEnter, float& tExit, int& axis) {
    tEnter = -kInf, tExit = kInf, axis = -1;
    for (int i = 0; i < 3; ++i) {
        float oi = Component(o, i), di = Component(d, i), hi = Component(h, i);
        // Parallel to this pair of faces: dividing would give infinities or NaN, and the ray
        // either stays between the faces for its whole length or never gets there.
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float inv = 1.0f / di;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        // A negative direction meets the far face first, so the pair is put in order before
        // narrowing the interval.
        if (t1 > t2) std::swap(t1, t2);
        // The last near face to be crossed is where the box is entered. From (-3,0,0) along +x
        // with h = (1,1,1), x gives the interval 2 to 4, so tEnter = 2 and axis = 0. On a tie the
        // lower axis is kept.
        if (t1 > tEnter) tEnter = t1, axis = i;
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    return true;
}

// Lists the edges in the box's own frame: for each axis, the four edges parallel to it, one for
// each pair of signs on the other two axes.
void BoxEdges(Vec3 h, Vec3 (&from)[12], Vec3 (&to)[12]) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
            for (int sk = -1; sk <= 1; sk += 2) {
                Vec3 base = Along(j, sj * Component(h, j)) + Along(k, sk * Component(h, k));
                from[n] = base - Along(i, Component(h, i));
                to[n] = base + Along(i, Component(h, i));
                ++n;
            }
    }
}

} // namespace

Vec3 Box::Axis(int i) const {
    return rotation * UnitAxis(i);
}

Vec3 Triangle::UnitNormal() const {
    return Unit(CrossNormal(*this)).ToFloat();
}

// ---------------------------------------------------------------- rays

bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT, SurfaceHit& hit) {
    double t;
    // The double solver relies on a unit direction, and a float unit vector is off by rounding
    // that would grow with distance, so it is normalised again here.
    D3 n, dd = Unit(D3(d));
    if (!RaySphereD(D3(o), dd, D3(c), r, maxT, t, n)) return false;
    hit.t = float(t);
    hit.point = (D3(o) + dd * t).ToFloat();
    hit.normal = n.ToFloat();
    return true;
}

bool RayCapsule(Vec3 o, Vec3 d, Vec3 a, Vec3 b, float r, float maxT, SurfaceHit& hit) {
    double t;
    D3 n, dd = Unit(D3(d));
    if (!RayCapsuleD(D3(o), dd, D3(a), D3(b), r, maxT, t, n)) return false;
    hit.t = float(t);
    hit.point = (D3(o) + dd * t).ToFloat();
    hit.normal = n.ToFloat();
    return true;
}

bool RayBox(Vec3 o, Vec3 d, const Box& box, float maxT, SurfaceHit& hit) {
    // Rotation keeps lengths, so a t found in the box's frame is also the world distance.
    Vec3 lo = box.ToLocal(o), ld = box.rotation.Inverse() * d;
    float t0, t1;
    int axis;
    // A negative t0 means that the origin is inside the box or that the box is behind it; neither
    // counts as a hit.
    if (!Slab(lo, ld, box.half, t0, t1, axis) || t0 < 0 || t0 > maxT) return false;
    hit.t = t0;
    hit.point = o + d * t0;
    // The entered face looks against the ray: moving towards +x enters through the -x face.
    hit.normal = box.rotation * Along(axis, Component(ld, axis) > 0 ? -1.0f : 1.0f);
    return true;
}

bool RayTriangle(Vec3 o, Vec3 d, const Triangle& tri, float maxT, bool backFaces, SurfaceHit& hit) {
    // In double: on a sliver the determinant and the barycentric numerators cancel away in float.
    D3 a(tri.a), e1 = D3(tri.b) - a, e2 = D3(tri.c) - a, dd = Unit(D3(d));
    D3 n = Cross(e1, e2);
    double dn = Dot(dd, n);
    // The front normal points against a ray that comes from the front, so dn is negative there; a
    // ray lying in the plane is dropped here as well.
    if (!backFaces && dn >= 0) return false;
    D3 p = Cross(dd, e2);
    // Equals -dn in exact arithmetic, so zero means that the ray is parallel to the plane or that
    // the triangle has no area.
    double det = Dot(e1, p);
    if (det == 0) return false;
    double inv = 1.0 / det;
    D3 s = D3(o) - a;
    // u is the weight of corner b and v that of corner c. For a = (0,0,0), b = (0,1,0), c =
    // (1,0,0) and a ray from (0.25,0.25,-2) along +z, this gives u = v = 0.25 and t = 2.
    double u = Dot(s, p) * inv;
    if (u < -kEdgeSlack || u > 1 + kEdgeSlack) return false;
    D3 q = Cross(s, e1);
    double v = Dot(dd, q) * inv;
    if (v < -kEdgeSlack || u + v > 1 + kEdgeSlack) return false;
    double t = Dot(e2, q) * inv;
    if (t < 0 || t > maxT) return false;
    hit.t = float(t);
    hit.point = (D3(o) + dd * t).ToFloat();
    D3 un = Unit(n);
    // With back faces allowed the ray may come from behind; the normal is then flipped so that it
    // still faces the query.
    hit.normal = (dn < 0 ? un : un * -1.0).ToFloat();
    return true;
}

// ---------------------------------------------------------------- sweeps

bool SweepSphereSphere(Vec3 o, Vec3 d, float r, Vec3 c, float rc, float maxT, SurfaceHit& hit) {
    if (!RaySphere(o, d, c, r + rc, maxT, hit)) return false;
    // The ray found the moving sphere's centre on the grown surface; the contact is rc from the
    // target's centre. With r = 1, rc = 2, c at the origin and a start at (-10,0,0) along +x, t is
    // 7 and the contact (-2,0,0).
    hit.point = c + hit.normal * rc;
    return true;
}

bool SweepSphereCapsule(Vec3 o, Vec3 d, float r, Vec3 a, Vec3 b, float rc, float maxT, SurfaceHit& hit) {
    if (!RayCapsule(o, d, a, b, r + rc, maxT, hit)) return false;
    // The ray's hit is the moving sphere's centre at contact, so stepping back by r lands on the
    // capsule.
    hit.point = hit.point - hit.normal * r;
    return true;
}

bool SweepSphereBox(Vec3 o, Vec3 d, float r, const Box& box, float maxT, SurfaceHit& hit) {
    // Must come first: the edge capsules below refuse a start inside one of them, so an
    // overlapping sphere could otherwise be reported as hitting some other edge.
    if ((ClosestPointOnBox(o, box) - o).SqrMagnitude() < r * r) return false;
    Vec3 lo = box.ToLocal(o), ld = box.rotation.Inverse() * d;
    // The grown box has sharp corners and so encloses the true rounded shape. Missing it, or
    // reaching it only beyond maxT, therefore rules out every hit.
    Vec3 grown = box.half + Vec3{r, r, r};
    float t0, t1;
    int axis;
    if (!Slab(lo, ld, grown, t0, t1, axis) || t1 < 0) return false;
    if (t0 >= 0) {
        if (t0 > maxT) return false;
        // A face of the grown box is the true surface only where the touch point lies over the face itself.
        Vec3 p = lo + ld * t0;
        // Counts the axes on which the sphere's centre lies beyond the original box. The entry
        // axis normally accounts for one; a second means that the centre is past an edge, where
        // the grown box overstates the shape.
        int outside = 0;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(Component(p, i)) > Component(box.half, i) + 1e-6f) ++outside;
        if (outside <= 1) {
            Vec3 n = Along(axis, Component(ld, axis) > 0 ? -1.0f : 1.0f);
            hit.t = t0;
            hit.normal = box.rotation * n;
            hit.point = box.ToWorld(p - n * r);
            return true;
        }
    }
    // Rounded edges and corners: capsules around the twelve edges.
    Vec3 from[12], to[12];
    // Also reached when the centre starts in a corner region of the grown box without touching the
    // real box. With half = (1,1,1), r = 0.5 and a start at (-5,1.3,0) along +x, the grown face is
    // met at 3.5 but the rounded edge only at 3.6.
    BoxEdges(box.half, from, to);
    bool found = false;
    SurfaceHit best;
    for (int i = 0; i < 12; ++i) {
        SurfaceHit h;
        if (RayCapsule(lo, ld, from[i], to[i], r, maxT, h) && (!found || h.t < best.t))
            best = h, found = true;
    }
    if (!found) return false;
    hit.t = best.t;
    hit.normal = box.rotation * best.normal;
    hit.point = box.ToWorld(best.point - best.normal * r);
    return true;
}

bool SweepSphereTriangle(Vec3 o, Vec3 d, float r, const Triangle& tri, float maxT, bool backFaces,
                         SurfaceHit& hit) {
    if ((ClosestPointOnTriangle(o, tri) - o).SqrMagnitude() < r * r) return false;
    // The face's plane in double, so that a sliver still has its true normal (a truly degenerate triangle
    // has none and is met by its edges only).
    D3 n = Unit(CrossNormal(tri)), dd = Unit(D3(d));
    // Signed distance of the sphere's centre from the plane, positive on the front side. It is
    // zero for a triangle without a normal, and the face test is then skipped because dn is zero
    // too.
    double s = Dot(D3(o) - D3(tri.a), n);
    if (!backFaces && s < 0) return false; // the sphere starts behind the face
    double dn = Dot(dd, n);
    if ((s >= 0 && dn < 0) || (s < 0 && dn > 0)) {
        double side = s >= 0 ? 1.0 : -1.0;
        // The sphere touches the plane when its centre is still r away from it: at distance 5 and
        // r = 1, heading straight in, t = 4. A negative t means that it already cuts the plane
        // outside the triangle, so only an edge can be met.
        double t = (std::fabs(s) - r) / std::fabs(dn);
        if (t >= 0 && t <= maxT) {
            Vec3 contact = (D3(o) + dd * t - n * (side * r)).ToFloat();
            if (PointInTriangle(contact, tri)) {
                hit.t = float(t);
                hit.point = contact;
                hit.normal = (n * side).ToFloat();
                return true;
            }
        }
    }
    const Vec3 corners[3] = {tri.a, tri.b, tri.c};
    bool found = false;
    for (int i = 0; i < 3; ++i) {
        SurfaceHit h;
        // Capsules around the edges also cover the corners through their round ends. The nearest
        // of the three is kept, since the sphere may cross more than one.
        if (RayCapsule(o, d, corners[i], corners[(i + 1) % 3], r, maxT, h) && (!found || h.t < hit.t))
            hit = h, found = true;
    }
    if (found) hit.point = hit.point - hit.normal * r;
    return found;
}

// ---------------------------------------------------------------- closest points

Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = Dot(ab, ab);
    if (len2 <= 0) return a;
    float t = std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Minimises over the two infinite lines, then clamps to the segments. `s` runs along the first
// segment and `t` along the second, both from 0 to 1; segments of almost no length are treated as
// points.
void ClosestPointsSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s, t;
    const float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        c1 = p1, c2 = p2;
        return;
    }
    if (a <= eps) {
        s = 0, t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Dot(d1, r);
        if (e <= eps) {
            t = 0, s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Dot(d1, d2), den = a * e - b * b;
            // For nearly parallel lines the denominator vanishes and many pairs are equally close,
            // so s starts at 0 and the steps below settle t, and s again if t leaves its range.
            s = den > eps * a * e ? std::clamp((b * f - c * e) / den, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s has to be solved again for
            // that end. For (0,0,0)-(4,0,0) and (6,1,0)-(6,3,0), s is clamped from 1.5 to 1, t =
            // -0.5 becomes 0, and the pair is (4,0,0) and (6,1,0).
            if (t < 0)
                t = 0, s = std::clamp(-c / a, 0.0f, 1.0f);
            else if (t > 1)
                t = 1, s = std::clamp((b - c) / a, 0.0f, 1.0f);
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ClosestPointOnBox(Vec3 p, const Box& box) {
    Vec3 l = box.ToLocal(p);
    l = {std::clamp(l.x, -box.half.x, box.half.x), std::clamp(l.y, -box.half.y, box.half.y),
         std::clamp(l.z, -box.half.z, box.half.z)};
    return box.ToWorld(l);
}

// Works out which corner, edge or the face owns the point by projecting it onto the two edges from
// `a`, and returns as soon as a region fits. The order matters: later tests rely on the corner
// regions before them having been ruled out.
Vec3 ClosestPointOnTriangle(Vec3 p, const Triangle& tri) {
    const Vec3 a = tri.a, b = tri.b, c = tri.c;
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, vb and va are the unscaled weights of corners c, b and a; one that is not positive puts
    // the point on or beyond the opposite edge. For a = (0,0,0), b = (4,0,0), c = (0,4,0) and p =
    // (1,-2,0): d1 = 4, d3 = -12, vc = -128, giving a + ab * 4/16 = (1,0,0).
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float den = va + vb + vc;
    if (std::fabs(den) < 1e-30f) return a; // degenerate triangle
    float v = vb / den, w = vc / den;
    return a + ab * v + ac * w;
}

float SegmentBoxDistance(Vec3 a, Vec3 b, const Box& box, Vec3& onSegment, Vec3& onBox) {
    Vec3 la = box.ToLocal(a), lb = box.ToLocal(b);
    float t0, t1;
    int axis;
    // The direction is the whole segment, not a unit vector, so t is a fraction of it and the part
    // that counts is 0 to 1.
    if (Slab(la, lb - la, box.half, t0, t1, axis) && t0 <= 1 && t1 >= 0) {
        // A segment that starts inside has a negative t0, which the clamp turns into the end `a`.
        onSegment = onBox = a + (b - a) * std::clamp(t0, 0.0f, 1.0f);
        return 0;
    }
    // Apart: the nearest pair joins an end of the segment to the box, or the segment to an edge of the box.
    auto clampLocal = [&box](Vec3 l) {
        return Vec3{std::clamp(l.x, -box.half.x, box.half.x), std::clamp(l.y, -box.half.y, box.half.y),
                    std::clamp(l.z, -box.half.z, box.half.z)};
    };
    // Candidates are compared by squared distance in the box's frame; only the winning pair is
    // taken back to world space and only one root is needed.
    Vec3 bestS = la, bestB = clampLocal(la);
    float best = (bestS - bestB).SqrMagnitude();
    Vec3 cb = clampLocal(lb);
    if (float d = (lb - cb).SqrMagnitude(); d < best) best = d, bestS = lb, bestB = cb;
    Vec3 from[12], to[12];
    BoxEdges(box.half, from, to);
    for (int i = 0; i < 12; ++i) {
        Vec3 s, e;
        ClosestPointsSegments(la, lb, from[i], to[i], s, e);
        if (float d = (s - e).SqrMagnitude(); d < best) best = d, bestS = s, bestB = e;
    }
    onSegment = box.ToWorld(bestS);
    onBox = box.ToWorld(bestB);
    return std::sqrt(best);
}

float SegmentTriangleDistance(Vec3 a, Vec3 b, const Triangle& tri, Vec3& onSegment, Vec3& onTriangle) {
    Vec3 ab = b - a;
    float len = ab.Magnitude();
    SurfaceHit h;
    // RayTriangle measures t as a distance, so the direction is made unit and the segment's length
    // is the limit. Both sides count, since distance has no front. A segment lying in the plane is
    // not caught here; the ends and edges below find its zero distance.
    if (len > 0 && RayTriangle(a, ab / len, tri, len, true, h)) {
        onSegment = onTriangle = h.point;
        return 0;
    }
    Vec3 pa = ClosestPointOnTriangle(a, tri);
    float best = (pa - a).SqrMagnitude();
    onSegment = a, onTriangle = pa;
    Vec3 pb = ClosestPointOnTriangle(b, tri);
    if (float d = (pb - b).SqrMagnitude(); d < best) best = d, onSegment = b, onTriangle = pb;
    const Vec3 corners[3] = {tri.a, tri.b, tri.c};
    for (int i = 0; i < 3; ++i) {
        Vec3 s, e;
        ClosestPointsSegments(a, b, corners[i], corners[(i + 1) % 3], s, e);
        if (float d = (s - e).SqrMagnitude(); d < best) best = d, onSegment = s, onTriangle = e;
    }
    return std::sqrt(best);
}

// ---------------------------------------------------------------- overlaps

bool BoxBoxOverlap(const Box& A, const Box& B) {
    Vec3 ax[3] = {A.Axis(0), A.Axis(1), A.Axis(2)}, bx[3] = {B.Axis(0), B.Axis(1), B.Axis(2)};
    float ha[3] = {A.half.x, A.half.y, A.half.z}, hb[3] = {B.half.x, B.half.y, B.half.z};
    // R holds B's axes in A's frame. The small amount added to AbsR keeps rounding from finding a
    // false gap when two edges are nearly parallel and their cross product almost vanishes.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = Dot(ax[i], bx[j]), AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    Vec3 tw = B.center - A.center;
    float t[3] = {Dot(tw, ax[0]), Dot(tw, ax[1]), Dot(tw, ax[2])};
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        // For aligned cubes of half extent 0.5, centres 1.2 apart exceed the combined reach of
        // about 1 and are separated.
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Projections onto the cross product of A's axis i and B's axis j, written out from R
            // so that the axis itself is never built.
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool BoxTriangleOverlap(const Box& box, const Triangle& tri) {
    // In the box's frame it is centred on the origin, so its projection on an axis is simply -r to
    // r.
    Vec3 v[3] = {box.ToLocal(tri.a), box.ToLocal(tri.b), box.ToLocal(tri.c)};
    Vec3 h = box.half;
    auto separated = [&](Vec3 axis) {
        // An edge parallel to a box axis gives a cross product of almost no length, which says
        // nothing about separation and must not be taken as a gap.
        if (axis.SqrMagnitude() < 1e-12f) return false;
        float p0 = Dot(v[0], axis), p1 = Dot(v[1], axis), p2 = Dot(v[2], axis);
        float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(UnitAxis(i))) return false;
    Vec3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    // Two edges span the triangle's plane, so this tests whether the whole box lies on one side of
    // it.
    if (separated(Vec3::Cross(e[0], e[1]))) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(Vec3::Cross(UnitAxis(i), e[j]))) return false;
    return true;
}

Vec3 BoxExitNormal(Vec3 p, const Box& box, float& depth) {
    Vec3 l = box.ToLocal(p);
    int best = 0;
    depth = kInf;
    for (int i = 0; i < 3; ++i) {
        // Distance to the nearer face on this axis. With half = (1,2,3) and a local point
        // (0.2,-1.9,0) these are 0.8, 0.1 and 3, so depth is 0.1 and the way out is local -y. A
        // point outside gives a negative depth.
        float d = Component(box.half, i) - std::fabs(Component(l, i));
        if (d < depth) depth = d, best = i;
    }
    // At the exact middle of the chosen axis the positive side is taken, so a normal is returned
    // even for the box's centre.
    return box.rotation * Along(best, Component(l, best) >= 0 ? 1.0f : -1.0f);
}

} // namespace rt::shapes
