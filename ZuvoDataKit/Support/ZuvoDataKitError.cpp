/*
 * Builds the framework's errors and turns them into text for the user. Custom errors carry their
 * own title and message, while the other kinds store only the kind and have their text looked up
 * when it is asked for. The short text and the equality test build on the same split.
 */
#include "Support/ZuvoDataKitError.h"

#include "Support/DataKitStrings.h"

using DataKitStrings::localized;

ZuvoDataKitError ZuvoDataKitError::custom(QString title, QString message,
                                          std::optional<FieldErrors> dictionary)
{
    ZuvoDataKitError error(Kind::Custom);
    error.m_title = std::move(title);
    error.m_message = std::move(message);
    error.m_dictionary = std::move(dictionary);
    return error;
}

ZuvoDataKitError ZuvoDataKitError::refusedSession(QString title, QString message)
{
    // Goes through custom(), so the kind stays Custom and the error shows its own texts; only the
    // flag sets it apart. No field errors are attached.
    ZuvoDataKitError error = custom(std::move(title), std::move(message));
    error.m_refusedSession = true;
    return error;
}

QString ZuvoDataKitError::defaultTitle()
{
    //% "Something went wrong"
    return localized(QT_TRID_NOOP("ErrorHandler_default_title"), "Something went wrong");
}

QString ZuvoDataKitError::title() const
{
    return m_kind == Kind::Custom ? m_title : defaultTitle();
}

QString ZuvoDataKitError::shortText() const
{
    // A custom error titled "Forbidden" with an empty message gives "Forbidden"; with the message
    // "No access" it gives "No access".
    const QString text = description();
    return text.isEmpty() ? title() : text;
}

QString ZuvoDataKitError::description() const
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new kind that lacks a text here.
    switch (m_kind) {
    case Kind::Custom:
        return m_message;
    case Kind::Serialization:
        //% "The server's answer could not be read."
        return localized(QT_TRID_NOOP("ZuvoError_serialization_description"),
                         "The server's answer could not be read.");
    case Kind::Parsing:
        //% "The server's answer is missing data Zuvo needs."
        return localized(QT_TRID_NOOP("ZuvoError_parsing_description"),
                         "The server's answer is missing data Zuvo needs.");
    case Kind::CoreData:
        //% "The local database could not be read or written."
        return localized(QT_TRID_NOOP("ZuvoError_coredata_description"),
                         "The local database could not be read or written.");
    case Kind::Empty:
        //% "The server sent an empty answer."
        return localized(QT_TRID_NOOP("ZuvoError_empty_description"),
                         "The server sent an empty answer.");
    case Kind::NoAccount:
        //% "No account is signed in."
        return localized(QT_TRID_NOOP("ZuvoError_no_account"), "No account is signed in.");
    }
    return {};
}

bool operator==(const ZuvoDataKitError &a, const ZuvoDataKitError &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    // Kinds other than Custom carry no data of their own, so the same kind is enough.
    if (a.m_kind != ZuvoDataKitError::Kind::Custom)
        return true;
    // The refused-session flag is left out as well: refusedSession("A", "B") equals custom("A",
    // "B"), so callers that need the difference must ask isRefusedSession().
    return a.m_title == b.m_title && a.m_message == b.m_message;
}
