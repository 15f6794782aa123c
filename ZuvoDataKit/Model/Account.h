/*
 * Adds nothing to AccountBase but a distinct type with the inherited constructors.
 */
#pragma once

#include "Model/AccountBase.h"

class Account : public AccountBase
{
public:
    using AccountBase::AccountBase;
};
