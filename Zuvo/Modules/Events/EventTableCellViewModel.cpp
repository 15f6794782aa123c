#include "Modules/Events/EventTableCellViewModel.h"

#include "Conversion/HTMLText.h"
#include "Model/Event.h"
#include "Services/RelativeDateFormatter.h"
#include "Services/URLQuery.h"

namespace {

std::optional<QString> relativeDate(Event *event)
{
    if (!event->date().isValid())
        return std::nullopt;
    return RelativeDateFormatter::relativeDate().stringFrom(event->date());
}

std::optional<QUrl> url(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return std::nullopt;
    return parsed;
}

std::optional<QString> optionalText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString EventTableCellViewModel::iconName(Event *event, bool server)
{
    const auto type = server ? event->serverEventType() : event->cloudEventType();
    if (!type)
        return QStringLiteral("events-edit");
    switch (*type) {
    case Event::EventType::assigned:
        return QStringLiteral("events-assign");
    case Event::EventType::transitioned:
        return QStringLiteral("events-move");
    case Event::EventType::comment:
    case Event::EventType::commentMention:
        return QStringLiteral("events-comment");
    case Event::EventType::attachmentAdded:
        return QStringLiteral("events-add-file");
    case Event::EventType::edit:
        return QStringLiteral("events-edit");
    }
    return QStringLiteral("events-edit");
}

EventTableCellViewModel EventTableCellViewModel::cloudEvent(Event *event)
{
    EventTableCellViewModel model;
    model.event = event;
    model.id = QString::number(event->id());
    model.issueKey = optionalText(event->issueKey());
    model.dateString = relativeDate(event);
    model.avatar = url(event->icon());
    model.icon = iconName(event, false);
    // The site's title and detail as plain text, shown as they read.
    model.text = HTMLText::escaped(HTMLText::plainText(event->title()) + u' ' + HTMLText::plainText(event->detail()));
    model.read = event->read();
    return model;
}

EventTableCellViewModel EventTableCellViewModel::serverEvent(Event *event)
{
    EventTableCellViewModel model;
    model.event = event;
    model.id = event->idURN().isEmpty() ? std::nullopt : std::optional<QString>(event->idURN());
    model.issueKey = optionalText(event->issueKey());
    model.dateString = relativeDate(event);
    if (const auto icon = url(event->icon())) {
        const QUrl avatar = URLQuery::avatarURL(*icon);
        if (avatar.isValid())
            model.avatar = avatar;
    }
    model.icon = iconName(event, true);
    if (!event->title().isNull()) {
        // The author's name in bold wherever the title names them, everything else as it reads.
        const QString title = HTMLText::plainText(event->title());
        const QString author = HTMLText::plainText(event->authorName());
        if (author.isEmpty()) {
            model.text = HTMLText::escaped(title);
        } else {
            const QStringList pieces = title.split(author);
            QStringList escaped;
            for (const QString &piece : pieces)
                escaped.append(HTMLText::escaped(piece));
            model.text = escaped.join(QStringLiteral("<b>") + HTMLText::escaped(author) + QStringLiteral("</b>"));
        }
    }
    model.read = event->read();
    return model;
}

QString EventTableCellViewModel::keyLine() const
{
    return issueKey.value_or(QString()) + QStringLiteral(" \u2022 ") + dateString.value_or(QString());
}
