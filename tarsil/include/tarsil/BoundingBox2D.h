#pragma once
// A 2-D axis-aligned box that grows with the points added.

namespace Tarsil {

class BoundingBox2D {
public:
    BoundingBox2D();
    BoundingBox2D(const BoundingBox2D& o);
    BoundingBox2D& operator=(const BoundingBox2D& o);
    virtual ~BoundingBox2D();

    // The empty box: minima +DBL_MAX, maxima -DBL_MAX.
    virtual void Reset();
    void Init(double x, double y);
    // n >= 2 replaces the box by that of the points; n == 1 extends it.
    void Update(double* points, int n);
    void Update(double x, double y);
    void Update(const BoundingBox2D& o);
    bool Intersect(const BoundingBox2D& o) const;
    bool CloseTo(const BoundingBox2D& o, double dx, double dy) const;

    double xMin, xMax, yMin, yMax;

protected:
    // Each axis tests the maximum first and the minimum only otherwise.
    void UpdateOpti(double x, double y);
};

}  // namespace Tarsil
