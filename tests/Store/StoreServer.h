/*
 * Supplies a concrete class on StoreServerBase, built through the base's constructors.
 */
#pragma once
#include "StoreServerBase.h"
class StoreServer : public StoreServerBase
{
public:
    using StoreServerBase::StoreServerBase;
};
