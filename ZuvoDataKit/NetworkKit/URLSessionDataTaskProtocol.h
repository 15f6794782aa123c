#pragma once

// One transfer of a session, created stopped. The client calls resume() once and then
// lets go of the task; the session keeps the running transfer alive.
class URLSessionDataTaskProtocol
{
public:
    virtual ~URLSessionDataTaskProtocol() = default;

    virtual void resume() = 0;
    virtual void cancel() = 0;
    virtual void suspend() = 0;
};
