#pragma once

#include <QByteArray>
#include <QCborValue>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>

#include <atomic>

// A key of one kind of object, looked up first where it stood in the object of that kind
// read last: the objects of one kind in an answer have the same keys, and checking the key
// at one place costs a third of QJsonObject::value on an object of 45 keys, which searches
// the sorted keys comparing them character by character. Elsewhere or absent, the key is
// searched as QJsonObject::value does; the value found is the same either way.
//
// One JsonKey serves one kind of object (an issue's "fields", a work log): the places it
// remembers, the last two where it stood (objects of a kind may differ by an optional
// key), are those of its kind. A key absent from the last object is searched at once. It
// may be used by several threads at once: the places are only hints, checked at every
// look-up.
class JsonKey
{
public:
    explicit JsonKey(const char *name);
    // A key named at run time (a custom field's), Latin-1 (isLatin1() tells).
    explicit JsonKey(const QString &name);
    static bool isLatin1(const QString &name);

    QLatin1String name() const { return m_name; }

    // The value of the key in the object; undefined when it has none.
    QJsonValue in(const QJsonObject &object) const;
    bool isIn(const QJsonObject &object) const { return !in(object).isUndefined(); }

private:
    QByteArray m_storage; // the name of a key named at run time
    QLatin1String m_name;
    QCborValue m_key;
    mutable std::atomic<qsizetype> m_places[2] { -1, -1 };
};
