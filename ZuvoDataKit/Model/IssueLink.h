#pragma once

#include "IssueLinkBase.h"

class IssueLink : public IssueLinkBase
{
public:
    using IssueLinkBase::IssueLinkBase;
};
