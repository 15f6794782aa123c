/*
 * Gives the generated-style base a concrete entity type without adding behaviour.
 */
#pragma once

#include "Model/QuickFilterBase.h"

class QuickFilter : public QuickFilterBase
{
public:
    using QuickFilterBase::QuickFilterBase;
};
