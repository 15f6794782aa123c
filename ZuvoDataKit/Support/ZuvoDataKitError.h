#pragma once

#include "Support/Result.h"

#include <QMap>
#include <QMetaType>
#include <QString>

#include <optional>

// The one error of every framework operation. The error sheets show `title()` as the
// message and `description()` as the informative text.
class ZuvoDataKitError
{
public:
    enum class Kind {
        Custom,        // a ready-made title and message, and optionally field errors
        Serialization, // a body that cannot be read as expected
        Parsing,       // a JSON object that lacks a required key or has it of another type
        CoreData,      // the local store failed
        Empty,         // an answer without a body
        NoAccount,     // nobody is signed in
    };

    // Field key to message, as the "errors" object of a Jira error answer names them.
    using FieldErrors = QMap<QString, QString>;

    // An `empty` error; only there so the error can sit in containers and results.
    ZuvoDataKitError() = default;

    static ZuvoDataKitError custom(QString title, QString message,
                                   std::optional<FieldErrors> dictionary = std::nullopt);
    // A `custom` error of a request the site refused because the session is no longer valid
    // (the client then also posts the unauthorised notification).
    static ZuvoDataKitError refusedSession(QString title, QString message);
    static ZuvoDataKitError serialization() { return ZuvoDataKitError(Kind::Serialization); }
    static ZuvoDataKitError parsing() { return ZuvoDataKitError(Kind::Parsing); }
    static ZuvoDataKitError coreData() { return ZuvoDataKitError(Kind::CoreData); }
    static ZuvoDataKitError empty() { return ZuvoDataKitError(Kind::Empty); }
    static ZuvoDataKitError noAccount() { return ZuvoDataKitError(Kind::NoAccount); }

    Kind kind() const { return m_kind; }
    bool isCustom() const { return m_kind == Kind::Custom; }
    bool isRefusedSession() const { return m_refusedSession; }

    // For `custom` its own title; for every other case the default error title.
    QString title() const;
    // For `custom` its message; for every other case the localized text of the case.
    QString description() const;
    // The description, or the title when it has none (a site's refusal names its reason in
    // the title): the one line to show where there is no room for a sheet.
    QString shortText() const;
    // The message of a `custom` error (empty for the other cases).
    const QString &message() const { return m_message; }
    // The field errors of a `custom` error; none for the other cases.
    const std::optional<FieldErrors> &dictionary() const { return m_dictionary; }

    // The default title of error sheets ("ErrorHandler_default_title").
    static QString defaultTitle();

    // Same case; for `custom`, equal titles and messages (field errors are not compared).
    friend bool operator==(const ZuvoDataKitError &a, const ZuvoDataKitError &b);
    friend bool operator!=(const ZuvoDataKitError &a, const ZuvoDataKitError &b) { return !(a == b); }

private:
    explicit ZuvoDataKitError(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Empty;
    QString m_title;
    QString m_message;
    std::optional<FieldErrors> m_dictionary;
    bool m_refusedSession = false;
};

template <class T>
using DataKitResult = Result<T, ZuvoDataKitError>;

Q_DECLARE_METATYPE(ZuvoDataKitError)
