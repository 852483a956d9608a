/*
 * Implements a 3x3 double matrix kept row by row in m, and an axis-aligned 3D box held as two
 * corners. Arithmetic operators build and return a new matrix, leaving both operands as they are;
 * only assignment, SetColumn and CreateRotationMatrix write into an existing matrix.
 * CreateRotationMatrix composes three single-axis rotations into one matrix through the multiply
 * operator. Box keeps min at or below max on each axis. It treats a box of zero size as empty, and
 * Extends takes the first non-empty box wholly, then widens per axis.
 */
#include "tarsil/Matrix3.h"

#include <cmath>

namespace Tarsil {

const Matrix3 Matrix3::IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);
const Matrix3 Matrix3::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0);

Matrix3::Matrix3() {}

Matrix3::Matrix3(const Matrix3& o)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = o.m[r][c];
}

Matrix3::Matrix3(const double a[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = a[r][c];
}

Matrix3::Matrix3(double a00, double a01, double a02, double a10, double a11, double a12, double a20, double a21,
                 double a22)
    : m{{a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}}
{
}

Matrix3& Matrix3::operator=(const Matrix3& o)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = o.m[r][c];
    return *this;
}

Matrix3::~Matrix3() {}

// Returns row r as a writable pointer even on a const matrix, so that m[r][c] indexing works. r is
// not range-checked and must be 0 to 2.
double* Matrix3::operator[](unsigned int r) const
{
    return const_cast<double*>(m[r]);
}

bool Matrix3::operator==(const Matrix3& o) const
{
    // The comparison is exact, with no tolerance. A NaN entry makes a matrix unequal even to
    // itself, because NaN == NaN is false.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(m[r][c] == o.m[r][c]))
                return false;
    return true;
}

bool Matrix3::operator!=(const Matrix3& o) const
{
    return !(*this == o);
}

// c selects a column and must be 0 to 2; nothing checks it.
Vector3<double> Matrix3::GetColumn(unsigned int c)
{
    return Vector3<double>(m[0][c], m[1][c], m[2][c]);
}

void Matrix3::SetColumn(unsigned int c, const Vector3<double>& v)
{
    m[0][c] = v.x;
    m[1][c] = v.y;
    m[2][c] = v.z;
}

Matrix3 Matrix3::operator+(const Matrix3& o)
{
    // Every entry of s is written below, so whatever the default constructor leaves in it does not
    // matter.
    Matrix3 s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s.m[r][c] = m[r][c] + o.m[r][c];
    return s;
}

Matrix3 Matrix3::operator-(const Matrix3& o)
{
    Matrix3 d;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d.m[r][c] = m[r][c] - o.m[r][c];
    return d;
}

Matrix3 Matrix3::operator*(const Matrix3& b)
{
    Matrix3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = (m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c]) + m[r][2] * b.m[2][c];
    return p;
}

Vector3<double> Matrix3::operator*(const Vector3<double>& v)
{
    Vector3<double> p;
    for (int r = 0; r < 3; ++r)
        p[r] = (m[r][0] * v.x + m[r][1] * v.y) + m[r][2] * v.z;
    return p;
}

Matrix3 Matrix3::operator-()
{
    Matrix3 n;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n.m[r][c] = -m[r][c];
    return n;
}

Matrix3 Matrix3::operator*(double s)
{
    Matrix3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = m[r][c] * s;
    return p;
}

// a turns about Z, b about Y and c about X, and the result is Rz*Ry*Rx, so a vector turns about X
// first. For example, a = pi/2 with b = c = 0 maps (1, 0, 0) to (0, 1, 0).
void Matrix3::CreateRotationMatrix(const double& a, const double& b, const double& c)
{
    // Each angle is read once: the references may point into this matrix.
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    Matrix3 rx(1, 0, 0, 0, cc, -sc, 0, sc, cc);
    Matrix3 ry(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
    Matrix3 rz(ca, -sa, 0, sa, ca, 0, 0, 0, 1);
    // Ry*Rx is formed first, so the product is Rz*(Ry*Rx).
    Matrix3 t = ry * rx;
    *this = rz * t;
}

Box::Box() : min(0, 0, 0), max(0, 0, 0) {}

Box::Box(Vector3<double> a, Vector3<double> b)
{
    // A NaN component fails both comparisons: both corners take b's.
    for (int k = 0; k < 3; ++k) {
        // Each axis is ordered separately. a = (3, 0, 0) and b = (1, 0, 0) give min.x = 1 and
        // max.x = 3.
        min[k] = b[k] > a[k] ? a[k] : b[k];
        max[k] = a[k] > b[k] ? a[k] : b[k];
    }
}

Box& Box::operator=(const Box& o)
{
    min = o.min;
    max = o.max;
    return *this;
}

Box::~Box() {}

bool Box::isEmpty()
{
    // Empty means zero size on all three axes at any position. A flat box with only one axis of
    // zero size is not empty.
    return min.x == max.x && min.y == max.y && min.z == max.z;
}

void Box::setEmpty()
{
    min = Vector3<double>(0, 0, 0);
    max = Vector3<double>(0, 0, 0);
}

void Box::Extends(Box& o)
{
    // An empty box takes o as it is, so its own corners do not drag the result toward them.
    if (isEmpty()) {
        *this = o;
        return;
    }
    // An empty o is not skipped: its corners count like any others.
    for (int k = 0; k < 3; ++k) {
        if (o.min[k] < min[k])
            min[k] = o.min[k];
        // o.max is also tested against min, and o.min against max, so an o with reversed corners
        // still widens this box. For x in [0, 2] and o.x in [5, 6], max.x becomes 5 and then 6.
        if (o.max[k] < min[k])
            min[k] = o.max[k];
        if (o.min[k] > max[k])
            max[k] = o.min[k];
        if (o.max[k] > max[k])
            max[k] = o.max[k];
    }
}

bool Box::IsContained(Vector3<double>& p)
{
    // Each bound is inclusive, so points on a face count as contained. A NaN coordinate fails
    // every test.
    return min.z <= p.z && p.z <= max.z && min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

}  // namespace Tarsil
