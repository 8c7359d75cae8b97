/*
 * Returns a random offset by handing drawRandomOffset() its own fixed bounds.
 */
#include "interaction/VectorHelper02.h"

#include "interaction/random_offset.h"

namespace sb {

Vector3 VectorHelper02::returnRandVector() {
    return drawRandomOffset({-2.0f, 2.0f, -6.0f, 6.0f, 4.0f, 6.0f});
}

}  // namespace sb
