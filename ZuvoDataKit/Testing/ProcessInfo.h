#pragma once

#include <QByteArray>
#include <QString>

// Reads a test double from the process environment: the variable named by the type's
// tag() holds the double as JSON, which T::decode reads. Absent (an empty optional or
// pointer, whatever T::decode gives) when the variable is not set or does not decode;
// nothing is reported.
namespace ProcessInfo {

template <class T>
auto decode() -> decltype(T::decode(QByteArray()))
{
    if (!qEnvironmentVariableIsSet(T::tag().toLocal8Bit().constData()))
        return {};
    return T::decode(qgetenv(T::tag().toLocal8Bit().constData()));
}

} // namespace ProcessInfo
