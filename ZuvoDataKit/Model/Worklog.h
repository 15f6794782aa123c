#pragma once

#include "WorklogBase.h"

class Worklog : public WorklogBase
{
public:
    using WorklogBase::WorklogBase;
};
