#include "OperationErrors.h"

#include <QLoggingCategory>
#include <QtGlobal>

Q_LOGGING_CATEGORY(lcOperations, "com.kestrelvale.Zuvo.operations")

namespace OperationErrors {

namespace {
    QString defaultTitle()
    {
        //% "Something went wrong"
        return qtTrId("ErrorHandler_default_title");
    }

    QString message(const char *key)
    {
        // The ids are listed so that lupdate finds their texts.
        static const char *const ids[] = {
            //% "The issue is no longer in the store."
            QT_TRID_NOOP("TransitionIssueOperation_no_issue"),
            //% "The issue cannot reach this status from its current one."
            QT_TRID_NOOP("TransitionIssueOperation_no_transition"),
            //% "The issue is no longer in the store."
            QT_TRID_NOOP("MoveToSprintOperation_no_issue"),
            //% "The issue is no longer in the store."
            QT_TRID_NOOP("MoveToBoardOperation_no_issue"),
            //% "You are not signed in."
            QT_TRID_NOOP("CreateIssueOperation_no_account_type"),
            //% "The issue is no longer in the store."
            QT_TRID_NOOP("AddAttachmentOperation_no_issue"),
            //% "The issue is no longer in the store."
            QT_TRID_NOOP("FetchIssueOperation_no_issue"),
            //% "The board is no longer in the store."
            QT_TRID_NOOP("MainViewRemoteDataManager_error_no_board"),
            //% "The board or list has no usable filter."
            QT_TRID_NOOP("MainViewRemoteDataManager_error_no_filter"),
            //% "The project is no longer in the store."
            QT_TRID_NOOP("MainViewRemoteDataManager_error_no_project"),
            //% "The server sent no create metadata for the project."
            QT_TRID_NOOP("MainViewRemoteDataManager_error_no_project_create_meta"),
        };
        Q_UNUSED(ids);
        return qtTrId(key);
    }
} // namespace

ZuvoDataKitError custom(const char *key)
{
    return ZuvoDataKitError::custom(defaultTitle(), message(key));
}

ZuvoDataKitError server(const QString &text)
{
    return ZuvoDataKitError::custom(defaultTitle(), text);
}

ZuvoDataKitError empty()
{
    return ZuvoDataKitError::empty();
}

ZuvoDataKitError serialization()
{
    return ZuvoDataKitError::serialization();
}

ZuvoDataKitError coreData(const QString &text)
{
    qCWarning(lcOperations) << "The store failed:" << text;
    return ZuvoDataKitError::coreData();
}

} // namespace OperationErrors
