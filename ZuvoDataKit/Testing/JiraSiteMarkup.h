#pragma once

#include <QString>

#include <functional>
#include <optional>

// Jira's wiki markup as the HTML a site renders for it in "renderedFields" and
// "renderedBody": paragraphs and line breaks; headings ("h1." to "h6."); bulleted, dashed and
// numbered lists, nested by repeating the marker ("**", "#*"); tables ("||head||" and
// "|cell|"); quotes ("bq." and {quote}); {code} and {noformat} blocks; {html} blocks, whose
// HTML goes out as it is written, as on a site that allows them; rules ("----");
// *bold*, _italic_, -deleted-, +inserted+, ^superscript^, ~subscript~, ??citation??,
// {{monospace}} and {color:red}coloured{color}; links ([text|address], [address], bare
// addresses, issue keys and [~person] mentions) and images (!file.png!, !file.png|thumbnail!,
// !https://…!). Every other character is escaped (but in {html}); a link goes only to a web,
// mail or site address.
class JiraSiteMarkup
{
public:
    // What a text names, resolved by the site that renders it; each may be left empty.
    struct Resolver
    {
        struct File
        {
            qint64 id = 0;
            QString content; // the attachment's address
            QString thumbnail; // empty: none
        };
        struct Person
        {
            QString profile; // the profile page's address
            QString name; // shown
            QString id; // the user name or account id, as the site's profile links carry it
        };
        QString baseUrl; // no trailing "/"
        std::function<std::optional<File>(const QString &fileName)> attachment;
        std::function<std::optional<Person>(const QString &nameOrAccountId)> person;
        std::function<bool(const QString &key)> issueExists;
    };

    static QString html(const QString &markup, const Resolver &resolver = {});
};
