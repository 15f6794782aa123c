#include "UI/SiteText.h"

#include <QTextDocument>

namespace SiteText {

QString toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Rich text whose content is the escaped text: it draws exactly the characters given.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString title(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

} // namespace SiteText
