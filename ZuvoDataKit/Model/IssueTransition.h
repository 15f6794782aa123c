#pragma once

#include "IssueTransitionBase.h"

class IssueTransition : public IssueTransitionBase
{
public:
    using IssueTransitionBase::IssueTransitionBase;
};
