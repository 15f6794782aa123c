#pragma once

// Operations that exist once for cloud sites and once for server sites hang off an
// object's cloud() and server(): issue->cloud().updateWithLightDictionary(...). The
// wrappers hold the object and nothing else; an operation is defined (specialised) only
// for the wrapped class it serves.

#include <QJsonObject>

class ManagedObjectContext;

template <class T>
class CloudPrefix
{
public:
    explicit CloudPrefix(T *instance) : instance(instance) {}
    T *instance;

    T *updateWithLightDictionary(const QJsonObject &dictionary, ManagedObjectContext &context) const;
};

template <class T>
class ServerPrefix
{
public:
    explicit ServerPrefix(T *instance) : instance(instance) {}
    T *instance;

    T *updateWithLightDictionary(const QJsonObject &dictionary, ManagedObjectContext &context) const;
};
