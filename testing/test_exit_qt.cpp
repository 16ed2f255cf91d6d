/*
 * Ends through std::exit, which runs exit handlers and static destructors.
 */
#include <cstdlib>

#include "testing/test_exit.h"

namespace pavexa::test {

void endTestProgram(int code) {
    std::exit(code);
}

}  // namespace pavexa::test
