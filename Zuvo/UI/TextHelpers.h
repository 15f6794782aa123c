#pragma once

#include <QFont>
#include <QString>

class QTextEdit;

// Server HTML made displayable, and text measured for layout.
namespace TextHelpers {

// Replaces the content of the text edit with the fragment, shown in the edit's own font
// at a line height of 22 pixels. The fragment is inserted as it is.
void setHTMLText(QTextEdit *textEdit, const QString &fragment);

// The plain text of an HTML text.
QString htmlToPlainText(const QString &html);

// The width, rounded up to a whole pixel, that the text takes on one line in the font.
// The height is not a limit: a line is never cut short.
qreal width(const QString &text, qreal height, const QFont &font);

} // namespace TextHelpers
