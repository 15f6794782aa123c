#pragma once

#include "SprintBase.h"

class Sprint : public SprintBase
{
public:
    using SprintBase::SprintBase;
};
