#include "app/core/heap_tuning.h"

namespace pavexa {

// The Windows heap offers no such settings; it keeps freed blocks for reuse on its own.
void keepFreedMemoryForReuse() {}

}  // namespace pavexa
