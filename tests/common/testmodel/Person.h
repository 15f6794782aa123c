/*
 * Gives the PersonBase constructors to a concrete Person, adding no state.
 */
#pragma once

#include "PersonBase.h"

class Person : public PersonBase
{
public:
    using PersonBase::PersonBase;
};
