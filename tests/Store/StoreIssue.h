/*
 * Names a concrete class over StoreIssueBase and reuses its constructors.
 */
#pragma once
#include "StoreIssueBase.h"
class StoreIssue : public StoreIssueBase
{
public:
    using StoreIssueBase::StoreIssueBase;
};
