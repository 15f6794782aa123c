#include "Operations/BlockOperation.h"

void BlockOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    if (m_block)
        m_block();
    setState(State::finished);
}
