#pragma once

#include "ColumnBase.h"

class Column : public ColumnBase
{
public:
    using ColumnBase::ColumnBase;
};
