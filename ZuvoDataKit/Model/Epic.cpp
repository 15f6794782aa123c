#include "Epic.h"

#include "ModelFetch.h"

ImportResult<Epic *> Epic::find(const QString &key, ManagedObjectContext &in)
{
    return ModelFetch::first<Epic>(in, Predicate::fromFormat(QStringLiteral("key == %@"), { key }));
}
