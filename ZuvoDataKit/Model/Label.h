#pragma once

#include "LabelBase.h"

class Label : public LabelBase
{
public:
    using LabelBase::LabelBase;
};
