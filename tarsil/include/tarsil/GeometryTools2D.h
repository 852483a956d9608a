#pragma once
// Static 2-D geometry on plain arrays of doubles: points {x, y}, segments and
// lines {x1, y1, x2, y2}, polygons and point lists x0, y0, x1, y1, ...
// A missing point is written as (DBL_MAX, DBL_MAX).

namespace Tarsil {

enum TLinesIntersection {
    LinesCrossing = 0,
    LinesCoincident = 1,
    LinesParallel = 2,
};

enum TSegmentsIntersection {
    SegmentsCollinearApart = 0,
    SegmentsTouchAtEnd = 1,
    SegmentsCollinearEndToEnd = 2,
    SegmentsCollinearOverlapAtEnd = 3,
    SegmentsCrossAt = 4,
    SegmentsIdentical = 5,
    SegmentsCollinearOverlap = 6,
    SegmentsParallel = 7,
    SegmentsCrossOutside = 8,
    SegmentsNoCrossing = 9,
};

class GeometryTools2D {
public:
    // Nothing to copy: the class has no data.
    GeometryTools2D& operator=(const GeometryTools2D&);

    // The one geometric tolerance: |a - b| <= EPSILON counts as equal.
    static double EPSILON;

    // Lines and segments.
    static void computeLinesCrossParam(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4, double* out);
    static TLinesIntersection intersectLines(double x1, double y1, double x2, double y2, double x3, double y3,
                                             double x4, double y4, double* point);
    static TLinesIntersection intersectLines(double* lineA, double* lineB, double* point);
    static TSegmentsIntersection intersectSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                                                   double x4, double y4, double* point);
    static TSegmentsIntersection intersectSegments(double* segA, double* segB, double* point);
    static TSegmentsIntersection intersectSegmentsSimple(double x1, double y1, double x2, double y2, double x3,
                                                         double y3, double x4, double y4, double* point);
    static TSegmentsIntersection intersectSegmentsSimple(double* segA, double* segB, double* point);
    static void perpendicularOffset(double* seg, double d, double* out);
    static void extractValues(double* src, int offset, int count, double* dst);
    static bool equals(double a, double b);
    static bool equals(double a, double b, double tol);
    static bool equals(double* a, int na, double* b, int nb);
    static bool lessOrEquals(double a, double b);
    static double getSegmentDistance(double* seg);
    static double getSegmentDistance(double* p, double* q);
    static double getDistancePointToLine(double* p, double* seg);
    // v wrapped into [min(a, b), max(a, b)]; with a == b and v outside,
    // the one value of the range; with v infinite and a != b, NaN.
    static double SetInRange(double a, double b, double v);

    // Polygons, boxes (left, top, right, bottom; y grows upward) and margins.
    static bool PointInPolygon(double* poly, int nVertices, double x, double y);
    static bool PointInPolygon(double* poly, int nVertices, double* point);
    static bool PointCloseToPolygon(double* poly, int nVertices, double x, double y, double tolX, double tolY);
    // nDoubles counts doubles; a trailing odd double is not a point.
    static bool PointsInPolygon(double* points, int nDoubles, double* poly, int nVertices);
    static bool SegmentsCrossing(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double& x, double& y);
    // nA and nB count doubles; a trailing odd double is not a vertex.
    static bool PolygonsCrossing(double* a, int nA, double* b, int nB, double& x, double& y);
    // n counts vertices.
    static bool PolygonIntersectBBox(double* poly, int n, double left, double top, double right, double bottom);
    static bool SegmentIntersectBBox(double x1, double y1, double x2, double y2, double left, double top,
                                     double right, double bottom);
    static bool BBoxIntersectBBox(double left1, double top1, double right1, double bottom1, double left2,
                                  double top2, double right2, double bottom2);
    // ORs 1 (top), 2 (right), 4 (bottom), 8 (left) into the marks of the
    // first vertex of each extreme; an extreme that no vertex reaches
    // (NaN or +-DBL_MAX coordinates) marks nothing.
    static void GetPointsState(double* points, int* marks, int nVertices);
    // The outline of the points grown by the margins, in *out (new double[],
    // the caller frees it with delete[]); outCount is its number of points.
    static void AddMargins(double* points, int nVertices, double marginX, double marginY, double** out,
                           int& outCount);

private:
    GeometryTools2D();
};

}  // namespace Tarsil
