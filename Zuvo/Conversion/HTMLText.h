#pragma once

#include <QString>

// Texts of the site that may carry HTML (activity titles), made plain or safe to show.
namespace HTMLText {

// The text without its tags, with its character references decoded ("&amp;" and
// "&#38;" become "&") and its runs of white space made one blank.
QString plainText(const QString &html);

// The text with <, >, & and quotes escaped, so that it reads as itself inside HTML.
QString escaped(const QString &text);

} // namespace HTMLText
