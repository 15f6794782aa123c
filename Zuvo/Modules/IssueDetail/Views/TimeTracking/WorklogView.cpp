/*
 * Shows one work-log entry: avatar at the left, and at its right a line with author and sentence
 * above the comment. The constructor lays out four labels, and configure() fills them from a
 * worklog. The texts are set at once, while the avatar arrives later from the loader and is put in
 * if the label still exists.
 */
#include "Modules/IssueDetail/Views/TimeTracking/WorklogView.h"

#include "Model/User.h"
#include "Model/Worklog.h"
#include "Services/RelativeDateFormatter.h"
#include "Services/URLQuery.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ImageLoader.h"
#include "UI/ImageTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

WorklogView::WorklogView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"WorklogView"_s);
    m_avatar = new QLabel(this);
    m_avatar->setFixedSize(30, 30);
    m_author = new QLabel(this);
    m_author->setFont(Appearance::font(Appearance::FontFace::semibold, 14));
    // Names and comments are shown literally, so any markup typed in them stays visible as text.
    // The sentence label is rich text for its bold parts and depends on sentence() escaping the
    // values.
    m_author->setTextFormat(Qt::PlainText);
    m_timeLogged = new QLabel(this);
    m_timeLogged->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_timeLogged->setTextFormat(Qt::RichText);
    m_timeLogged->setWordWrap(true);
    // Works on a copy of the label's palette, so that the text colour is the one thing that
    // changes.
    QPalette secondary = m_timeLogged->palette();
    secondary.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, secondary));
    m_timeLogged->setPalette(secondary);
    m_comment = new QLabel(this);
    m_comment->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_comment->setTextFormat(Qt::PlainText);
    m_comment->setWordWrap(true);
    m_comment->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(5);
    line->addWidget(m_author);
    // The stretch factor gives the sentence the width left over by the name, and the sentence
    // wraps within it.
    line->addWidget(m_timeLogged, 1);
    text->addLayout(line);
    text->addWidget(m_comment);
    layout->addLayout(text, 1);
}

// The translated words are escaped as well as the values, since the whole string is read as rich
// text. A null worklog and an empty time both give "-".
QString WorklogView::sentence(const Worklog *worklog)
{
    const QString time = worklog && !worklog->timeSpent().isEmpty() ? worklog->timeSpent() : u"-"_s;
    const QString date = worklog && worklog->created().isValid()
        ? RelativeDateFormatter::relativeDateTime().stringFrom(worklog->created())
        : QString();
    //% "logged"
    const QString logged = localized(QT_TRID_NOOP("WorklogView_logged"), "logged");
    //% "on"
    const QString on = localized(QT_TRID_NOOP("WorklogView_on_the"), "on");
    return logged.toHtmlEscaped() + u" <b>"_s + time.toHtmlEscaped() + u"</b> "_s + on.toHtmlEscaped() + u" <b>"_s
        + date.toHtmlEscaped() + u"</b>"_s;
}

void WorklogView::configure(const Worklog *worklog, ImageLoader *loader)
{
    const User *author = worklog ? worklog->author() : nullptr;
    m_author->setText(author ? author->displayName() : QString());
    m_timeLogged->setText(sentence(worklog));
    m_comment->setText(worklog ? worklog->comment() : QString());
    // A hidden label takes no room in the layout, so an entry without a comment is just one line
    // high.
    m_comment->setVisible(!m_comment->text().isEmpty());
    // From here on only the avatar is at stake; returning early leaves the texts complete.
    if (!author || author->avatarUrl().isEmpty() || !loader)
        return;
    const QUrl avatar = URLQuery::pngFormatURL(QUrl(author->avatarUrl()));
    if (!avatar.isValid())
        return;
    // The answer may come after the label has been deleted; QPointer then reads null, where a
    // plain pointer would dangle. A null image is ignored too. The size 30 matches the label's
    // fixed size.
    const QPointer<QLabel> image(m_avatar);
    loader->load(avatar, this, [image](const QImage &loaded) {
        if (image && !loaded.isNull())
            image->setPixmap(ImageTools::roundAvatar(loaded, 30));
    });
}
