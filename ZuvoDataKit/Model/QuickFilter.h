#pragma once

#include "QuickFilterBase.h"

class QuickFilter : public QuickFilterBase
{
public:
    using QuickFilterBase::QuickFilterBase;
};
