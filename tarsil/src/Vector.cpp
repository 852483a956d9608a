/*
 * Instantiates Vector2 and Vector3 for int, unsigned int, float and double, so their members are
 * compiled here.
 */
#include "tarsil/Vector.h"

namespace Tarsil {

template class Vector2<int>;
template class Vector2<unsigned int>;
template class Vector2<float>;
template class Vector2<double>;
template class Vector3<int>;
template class Vector3<unsigned int>;
template class Vector3<float>;
template class Vector3<double>;

}  // namespace Tarsil
