/*
 * Plain access to one shared index; no range check happens here.
 */
#include "state/global_otherVals.h"

namespace sb {

void global_otherVals::Set_dudeMatVal(int32_t i) {
    dudeMatVal = i;
}

int32_t global_otherVals::Get_dudeMatVal() {
    return dudeMatVal;
}

}  // namespace sb
