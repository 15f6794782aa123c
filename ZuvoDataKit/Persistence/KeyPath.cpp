#include "KeyPath.h"

QVariant valueForKeyPath(const ManagedObject *object, const QString &keyPath)
{
    Q_UNUSED(object);
    Q_UNUSED(keyPath);
    return {};
}

int compareValues(const QVariant &a, const QVariant &b)
{
    Q_UNUSED(a);
    Q_UNUSED(b);
    return 0;
}

int compareStringsByCodePoint(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        ushort x = a.at(i).unicode();
        ushort y = b.at(i).unicode();
        if (x == y)
            continue;
        // Surrogates (D800-DFFF) stand for code points above FFFF: move them above E000-FFFF.
        auto fix = [](ushort u) { return u >= 0xE000 ? u - 0x800 : (u >= 0xD800 ? u + 0x2000 : u); };
        return fix(x) < fix(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
