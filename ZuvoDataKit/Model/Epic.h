#pragma once

#include "EpicBase.h"
#include "ImportError.h"

#include <QString>

class Epic : public EpicBase
{
public:
    using EpicBase::EpicBase;

    // The epic with exactly this key (case-sensitive), or nullptr.
    static ImportResult<Epic *> find(const QString &key, ManagedObjectContext &in);
};
