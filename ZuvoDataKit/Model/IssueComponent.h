#pragma once

#include "IssueComponentBase.h"

class IssueComponent : public IssueComponentBase
{
public:
    using IssueComponentBase::IssueComponentBase;
};
