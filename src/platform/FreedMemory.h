#pragma once

// Hands memory the program has freed back to the system. The C library keeps freed
// small blocks for reuse, so after a large transient (a huge listing decoded, split and
// dropped) the process would otherwise stay that large for as long as it runs.
// Does nothing where the library offers no way to do it.
namespace freedMemory {
void giveBack();
} // namespace freedMemory
