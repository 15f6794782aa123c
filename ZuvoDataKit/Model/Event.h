#pragma once

#include "EventBase.h"

class Event : public EventBase
{
public:
    using EventBase::EventBase;
};
