#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class Event;

// What one row of the activity list shows, made from an event in the way of the signed-in
// site's kind. The text is HTML that shows the site's text as it reads, never as markup:
// only the author's name is set in bold.
struct EventTableCellViewModel
{
    static EventTableCellViewModel cloudEvent(Event *event);
    static EventTableCellViewModel serverEvent(Event *event);

    // The name of the image of an event type ("events-comment"); the edit image for an
    // event without a known type.
    static QString iconName(Event *event, bool server);

    // The row's identity: the cloud id in decimal, or the server feed id.
    std::optional<QString> id;
    std::optional<QString> issueKey;
    std::optional<QString> dateString;
    std::optional<QUrl> avatar;
    QString icon;
    std::optional<QString> text;
    bool read = false;
    Event *event = nullptr;

    // The line under the text: the issue key, a bullet and the date.
    QString keyLine() const;
};
