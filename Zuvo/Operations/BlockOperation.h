#pragma once

#include "Operations/ConcurrentOperation.h"

// An operation that runs one block on the queue's thread and finishes when it returns.
// Chains use it to hand the results of one step to the next.
class BlockOperation final : public ConcurrentOperation, public OperationFactory<BlockOperation>
{
public:
    void start() override;

private:
    friend OperationFactory<BlockOperation>;
    explicit BlockOperation(std::function<void()> block)
        : m_block(std::move(block))
    { }
    std::function<void()> m_block;
};
