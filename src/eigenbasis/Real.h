// The generator works in extended precision; the tables store doubles.
#ifndef QELSUBD_EIGENBASIS_REAL_H
#define QELSUBD_EIGENBASIS_REAL_H

#include <Eigen/Dense>

namespace qelsubd::tables {

using Real = long double;
using Matrix = Eigen::Matrix<Real, Eigen::Dynamic, Eigen::Dynamic>;
using Vector = Eigen::Matrix<Real, Eigen::Dynamic, 1>;
using Row = Eigen::Matrix<Real, 1, Eigen::Dynamic>;

}  // namespace qelsubd::tables

#endif
