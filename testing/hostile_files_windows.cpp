#include "testing/hostile_files.h"

namespace pavexa::test {

// Windows pipes live in their own name space (\\.\pipe\), never at a path in a folder, and there
// is no /dev: the cases that open them are skipped.
bool hasPipesAndDevices() {
    return false;
}

Fifo::Fifo(QString path) : path_(std::move(path)), valid_(false) {}

Fifo::~Fifo() = default;

}  // namespace pavexa::test
