#pragma once
// A 3 x 3 matrix of doubles (row by row) and an axis-aligned 3-D box.

#include "tarsil/Vector.h"

namespace Tarsil {

class Matrix3 {
public:
    static const Matrix3 IDENTITY;
    static const Matrix3 ZERO;

    // The elements are left undefined, as for a plain array.
    Matrix3();
    Matrix3(const Matrix3& m);
    Matrix3(const double a[3][3]);
    Matrix3(double a00, double a01, double a02, double a10, double a11, double a12, double a20, double a21,
            double a22);
    Matrix3& operator=(const Matrix3& m);
    ~Matrix3();

    // Row r; the pointer is writable even through a const matrix.
    double* operator[](unsigned int r) const;

    bool operator==(const Matrix3& m) const;
    bool operator!=(const Matrix3& m) const;

    Vector3<double> GetColumn(unsigned int c);
    void SetColumn(unsigned int c, const Vector3<double>& v);

    Matrix3 operator+(const Matrix3& m);
    Matrix3 operator-(const Matrix3& m);
    Matrix3 operator*(const Matrix3& b);
    Vector3<double> operator*(const Vector3<double>& v);
    Matrix3 operator-();
    Matrix3 operator*(double s);

    // Rz(a) . Ry(b) . Rx(c), angles in radians.
    void CreateRotationMatrix(const double& a, const double& b, const double& c);

private:
    double m[3][3];
};

class Box {
public:
    Box();
    Box(Vector3<double> a, Vector3<double> b);
    Box(const Box& o) = default;
    Box& operator=(const Box& o);
    ~Box();

    bool isEmpty();
    void setEmpty();
    void Extends(Box& o);
    bool IsContained(Vector3<double>& p);

    Vector3<double> min;
    Vector3<double> max;
};

}  // namespace Tarsil
