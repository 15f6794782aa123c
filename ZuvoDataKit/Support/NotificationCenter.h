#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// Process-wide notifications between parts that do not know each other: a sender posts a
// name with itself (or the thing it is about) as the object, observers connect to
// notificationPosted and filter by name. The names the application declares below also
// come out as typed signals, so that most observers connect to one signal and filter
// nothing. Posting emits on the posting thread; the REST client posts on the main thread.
class NotificationCenter final : public QObject
{
    Q_OBJECT

public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

signals:
    void notificationPosted(const QString &name, QObject *object, const QVariantMap &userInfo);

    // Notification::windowDidBecomeKey: some window of the application became active.
    void windowDidBecomeKey();
    // Notification::windowDidScroll: a table that holds editors scrolled.
    void windowDidScroll();
    // Notification::windowMakeFirstResponder: a window is about to give the focus to `responder`.
    void windowMakeFirstResponder(QObject *responder);
    // Notification::suggestionTokenFieldWillShowSuggestion: `field` takes the suggestion window.
    void suggestionTokenFieldWillShowSuggestion(QObject *field);
    // Notification::autoSync and Notification::timeTracking: a setting was switched in the
    // preferences; `sender` is the preferences' presenter.
    void autoSync(QObject *sender, bool isEnabled);
    void timeTracking(QObject *sender, bool isEnabled);
    // Notification::subtasksUpdated and Notification::parentIssueUpdated: `issue` changed.
    void subtasksUpdated(QObject *issue);
    void parentIssueUpdated(QObject *issue);

private:
    NotificationCenter() = default;
};

namespace Notification {
// Posted by the REST client, before the request's completion, when the server refused a
// request with 401 and an answer that is not a Jira error object.
inline const QString unauthorised = QStringLiteral("Notification.jiraAPI.unauthorised");

inline const QString windowDidBecomeKey = QStringLiteral("Notification.window.didBecomeKey");
inline const QString windowDidScroll = QStringLiteral("Notification.window.didScroll");
inline const QString windowMakeFirstResponder = QStringLiteral("Notification.window.makeFirstResponder");
inline const QString suggestionTokenFieldWillShowSuggestion =
    QStringLiteral("Notification.SuggestionTokenField.willShowSuggestion");
inline const QString autoSync = QStringLiteral("Notification.Zuvo.autoSync");
inline const QString timeTracking = QStringLiteral("Notification.Zuvo.timeTracking");
// The stored name carries the spelling existing observers match.
inline const QString subtasksUpdated = QStringLiteral("Notification.Zuvo.subtaks.updated");
inline const QString parentIssueUpdated = QStringLiteral("Notification.Zuvo.parent.issue.updated");

// The user-information key of autoSync and timeTracking: a bool.
inline const QString isEnabledKey = QStringLiteral("isEnabled");
} // namespace Notification
