/*
 * Extends UserBase with nothing but its constructors, under the name User.
 */
#pragma once
#include "UserBase.h"
class User : public UserBase
{
public:
    using UserBase::UserBase;
};
