#include "interaction/VectorHelper01.h"

#include "interaction/random_offset.h"

namespace sb {

Vector3 VectorHelper01::returnRandVector() {
    // The horizontal spread reaches 4 upwards but only 3 downwards, as the throws were tuned.
    return drawRandomOffset({-2.0f, 2.0f, -3.0f, 4.0f, 3.0f, 4.0f});
}

}  // namespace sb
