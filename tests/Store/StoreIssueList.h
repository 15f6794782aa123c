/*
 * Wraps StoreIssueListBase in a concrete class with the same constructors.
 */
#pragma once
#include "StoreIssueListBase.h"
class StoreIssueList : public StoreIssueListBase
{
public:
    using StoreIssueListBase::StoreIssueListBase;
};
