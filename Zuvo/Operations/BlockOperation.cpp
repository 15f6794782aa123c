#include "Operations/BlockOperation.h"

// The block goes once it has run (or will never run): what it holds may hold this
// operation in turn, as a hand-over block holds the operation that depends on it.
void BlockOperation::start()
{
    ConcurrentOperation::start();
    std::function<void()> block = std::move(m_block);
    m_block = nullptr;
    if (isFinished())
        return;
    if (block)
        block();
    setState(State::finished);
}
