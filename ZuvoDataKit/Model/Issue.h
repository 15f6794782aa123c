#pragma once

#include "IssueBase.h"

class Issue : public IssueBase
{
public:
    using IssueBase::IssueBase;
};
