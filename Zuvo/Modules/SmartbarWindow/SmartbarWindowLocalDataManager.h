#pragma once

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"

// The Smartbar's read of the store: the issues whose key begins with the text.
class SmartbarWindowLocalDataManager final : public SmartbarWindowLocalDataManagerInputProtocol
{
public:
    ~SmartbarWindowLocalDataManager() override;

    std::optional<QList<Issue *>> fetchIssues(const QString &keyPrefix, ManagedObjectContext &context) override;
};
