#pragma once

class QThreadPool;

// A pool of one thread that lives as long as the process and never lets its thread go: work
// started on it runs in turn, always on the same thread, and so allocates from one heap.
// Never deleted, as the global pool is not.
QThreadPool *newLastingThread();
