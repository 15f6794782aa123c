/*
 * Turns StoreQuickFilterBase into a concrete class by inheriting its constructors.
 */
#pragma once
#include "StoreQuickFilterBase.h"
class StoreQuickFilter : public StoreQuickFilterBase
{
public:
    using StoreQuickFilterBase::StoreQuickFilterBase;
};
