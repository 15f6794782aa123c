#include "Operations/OperationErrors.h"

#include "Operations/OperationsLog.h"
#include "Support/DataKitStrings.h"

#include <QtGlobal>

namespace OperationErrors {

namespace {
    QString defaultTitle()
    {
        //% "Something went wrong"
        return DataKitStrings::localized(QT_TRID_NOOP("ErrorHandler_default_title"), "Something went wrong");
    }

    QString message(const char *key)
    {
        // Each id with its English text, which stands in while no catalogue is loaded.
        struct Text
        {
            const char *id;
            const char *english;
        };
        static const Text texts[] = {
            //% "The issue is no longer in the store."
            {QT_TRID_NOOP("TransitionIssueOperation_no_issue"), "The issue is no longer in the store."},
            //% "The issue cannot reach this status from its current one."
            {QT_TRID_NOOP("TransitionIssueOperation_no_transition"), "The issue cannot reach this status from its current one."},
            //% "The issue is no longer in the store."
            {QT_TRID_NOOP("MoveToSprintOperation_no_issue"), "The issue is no longer in the store."},
            //% "The issue is no longer in the store."
            {QT_TRID_NOOP("MoveToBoardOperation_no_issue"), "The issue is no longer in the store."},
            //% "You are not signed in."
            {QT_TRID_NOOP("CreateIssueOperation_no_account_type"), "You are not signed in."},
            //% "Its draft is no longer in the store."
            {QT_TRID_NOOP("CreateIssueOperation_no_issue"), "Its draft is no longer in the store."},
            //% "The issue is no longer in the store."
            {QT_TRID_NOOP("AddAttachmentOperation_no_issue"), "The issue is no longer in the store."},
            //% "The issue is no longer in the store."
            {QT_TRID_NOOP("FetchIssueOperation_no_issue"), "The issue is no longer in the store."},
            //% "The board is no longer in the store."
            {QT_TRID_NOOP("MainViewRemoteDataManager_error_no_board"), "The board is no longer in the store."},
            //% "The board or list has no usable filter."
            {QT_TRID_NOOP("MainViewRemoteDataManager_error_no_filter"), "The board or list has no usable filter."},
            //% "The project is no longer in the store."
            {QT_TRID_NOOP("MainViewRemoteDataManager_error_no_project"), "The project is no longer in the store."},
            //% "The date of the last full synchronisation is not a valid date."
            {QT_TRID_NOOP("MainViewRemoteDataManager_error_sync_date"), "The date of the last full synchronisation is not a valid date."},
            //% "The server sent no create metadata for the project."
            {QT_TRID_NOOP("MainViewRemoteDataManager_error_no_project_create_meta"), "The server sent no create metadata for the project."},
        };
        for (const Text &text : texts) {
            if (qstrcmp(text.id, key) == 0)
                return DataKitStrings::localized(text.id, text.english);
        }
        return DataKitStrings::localized(key, key);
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

ZuvoDataKitError createdButNotKept(const QString &key, const ZuvoDataKitError &storeError)
{
    //% "%1 was created"
    const QString title
        = DataKitStrings::localized(QT_TRID_NOOP("CreateIssueOperation_created_not_kept_title"), "%1 was created");
    //% "%1 is on the site, but it could not be kept here: %2 It shows here after the next synchronisation."
    const QString text = DataKitStrings::localized(QT_TRID_NOOP("CreateIssueOperation_created_not_kept_message"),
        "%1 is on the site, but it could not be kept here: %2 It shows here after the next synchronisation.");
    return ZuvoDataKitError::custom(title.arg(key), text.arg(key, storeError.description()));
}

} // namespace OperationErrors
