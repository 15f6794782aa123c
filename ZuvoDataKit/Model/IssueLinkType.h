#pragma once

#include "IssueLinkTypeBase.h"

class IssueLinkType : public IssueLinkTypeBase
{
public:
    using IssueLinkTypeBase::IssueLinkTypeBase;
};
