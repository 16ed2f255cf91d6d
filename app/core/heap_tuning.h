#pragma once

namespace pavexa {

// Asks the C library's allocator to keep freed memory for reuse instead of handing it back to
// the system at once. The renderer makes and drops images of a few megabytes on every frame of a
// drag or an export; memory fresh from the system has to be faulted in page by page on first
// touch, which made single frames two to three times slower than their neighbours. Call it once,
// first thing in main, before any thread starts. It does nothing where the allocator offers no
// such settings.
void keepFreedMemoryForReuse();

}  // namespace pavexa
