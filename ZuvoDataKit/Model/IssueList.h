#pragma once

#include "IssueListBase.h"

class IssueList : public IssueListBase
{
public:
    using IssueListBase::IssueListBase;
};
