/*
 * Gives StoreAccountBase a concrete class that inherits its constructors unchanged.
 */
#pragma once
#include "StoreAccountBase.h"
class StoreAccount : public StoreAccountBase
{
public:
    using StoreAccountBase::StoreAccountBase;
};
