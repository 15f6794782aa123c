/*
 * Builds the default keychain service name from the reversed organisation domain and the
 * application name: "example.co.uk" and "App" give "uk.co.example.App". A fixed name serves when
 * either is missing.
 */
#include "Accounts/KeychainStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

QString KeychainStore::defaultServiceName()
{
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();
    if (domain.isEmpty() || name.isEmpty() || !QCoreApplication::instance())
        return QStringLiteral("com.kestrelvale.Zuvo");
    QStringList parts = domain.split(u'.', Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    parts.append(name);
    return parts.join(u'.');
}
