/*
 * Team adds nothing to TeamBase; a constructor added there appears here too.
 */
#pragma once

#include "TeamBase.h"

class Team : public TeamBase
{
public:
    using TeamBase::TeamBase;
};
