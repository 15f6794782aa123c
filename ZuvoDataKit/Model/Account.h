#pragma once

#include "AccountBase.h"

class Account : public AccountBase
{
public:
    using AccountBase::AccountBase;
};
