/*
 * Tag builds through TagBase's constructors, which keep their access level there.
 */
#pragma once

#include "TagBase.h"

class Tag : public TagBase
{
public:
    using TagBase::TagBase;
};
