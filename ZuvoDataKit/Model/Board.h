#pragma once

#include "BoardBase.h"

class Board : public BoardBase
{
public:
    using BoardBase::BoardBase;
};
