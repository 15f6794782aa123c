/*
 * Puts a concrete class on StoreUserBase without state of its own.
 */
#pragma once
#include "StoreUserBase.h"
class StoreUser : public StoreUserBase
{
public:
    using StoreUserBase::StoreUserBase;
};
