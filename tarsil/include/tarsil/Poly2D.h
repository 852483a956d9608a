#pragma once
// A 2-D polygon owning its interleaved coordinates x0, y0, x1, y1, ...

#include "tarsil/BoundingBox2D.h"

#include <cstdint>

namespace Tarsil {

class Poly2D {
public:
    Poly2D();
    // Copies own their own points.
    Poly2D(const Poly2D& o);
    Poly2D& operator=(const Poly2D& o);
    virtual ~Poly2D();

    // n points, not initialised; the array comes from new double[].
    virtual void Alloc(int n);
    // Adopts points, which must come from new double[]; the polygon frees
    // it. The previous array is not freed.
    void SetPoints(double* points, int n);
    double* GetPoints();
    const double* GetPoints() const;
    int GetNbPoints() const;
    double* GetPoint(int i);
    double* GetPoint(int i) const;
    double* GetPointX(int i);
    double* GetPointX(int i) const;
    double* GetPointY(int i);
    double* GetPointY(int i) const;
    BoundingBox2D& GetBoundingBox();
    void UpdateBBox();

    // Uses both bounding boxes as they stand: call UpdateBBox after the points change.
    bool Intersect(Poly2D& o);
    bool CloseTo(Poly2D& o, double dx, double dy);

    virtual double ComputeConvexOrthoArea() const;
    // Points are (angle in radians, range).
    virtual double ComputeConvexPolarArea() const;

protected:
    // Indices of the first smallest and first largest x, in increasing order.
    virtual void ComputeMinMaxIndex(std::int32_t& lo, std::int32_t& hi) const;

private:
    double* points;
    int nbPoints;
    BoundingBox2D bbox;
};

}  // namespace Tarsil
