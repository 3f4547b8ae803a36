// How the process's heap treats the large blocks the bench goes through:
// shadow maps (host memory in a software driver) and images of them.
#ifndef ORBELIX_PROCESS_HEAP_H
#define ORBELIX_PROCESS_HEAP_H

//! Makes large blocks come from the system and go back to it when freed.
//! glibc otherwise raises its threshold for that after the first large
//! block is freed and serves later ones from its heap, where freed maps stay
//! resident: some 300 MiB after eight quality changes. Elsewhere nothing to do.
void returnLargeBlocksToSystem();

#endif
