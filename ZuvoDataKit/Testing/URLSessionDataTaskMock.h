#pragma once

#include "NetworkKit/URLSessionDataTaskProtocol.h"

// The task the URL session test double hands back. The answer has already been delivered
// when the task is returned, so resume, cancel and suspend do nothing.
class URLSessionDataTaskMock final : public URLSessionDataTaskProtocol
{
public:
    void resume() override {}
    void cancel() override {}
    void suspend() override {}
};
