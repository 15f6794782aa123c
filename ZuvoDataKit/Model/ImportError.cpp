#include "ImportError.h"

#include "ModelLog.h"

#include <QCoreApplication>

ImportError ImportError::parsing()
{
    //% "Something went wrong"
    const QString title = qtTrId("ErrorHandler_default_title");
    //% "The server's answer could not be read."
    const QString description = qtTrId("ZuvoError_parsing_description");
    return {Code::Parsing, title, description};
}

ImportError ImportError::store(const PersistenceError &error)
{
    qCCritical(lcModel, "Store error during import: %s", qUtf8Printable(error.message));
    //% "Something went wrong"
    const QString title = qtTrId("ErrorHandler_default_title");
    //% "The local store could not be read."
    const QString description = qtTrId("ZuvoError_coredata_description");
    return {Code::Store, title, description};
}

ImportError ImportError::custom(QString title, QString description)
{
    return {Code::Custom, std::move(title), std::move(description)};
}
