#include "Operations/BlockOperation.h"

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void()> block)
{
    return std::shared_ptr<BlockOperation>(new BlockOperation(std::move(block)));
}

void BlockOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    if (m_block)
        m_block();
    setState(State::finished);
}
