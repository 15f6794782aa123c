#pragma once

#include "CapabilityBase.h"

class Capability : public CapabilityBase
{
public:
    using CapabilityBase::CapabilityBase;
};
