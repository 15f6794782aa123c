/*
 * Derives a concrete draft class that takes over StoreDraftBase's constructors.
 */
#pragma once
#include "StoreDraftBase.h"
class StoreDraft : public StoreDraftBase
{
public:
    using StoreDraftBase::StoreDraftBase;
};
